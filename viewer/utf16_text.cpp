/*
 * Decodes by explicit length through QString, so no terminator is needed.
 */
#include "utf16_text.h"

#include <QString>

std::u16string ToUtf16(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}
