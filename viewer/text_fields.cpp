#include "text_fields.h"

#include <cstring>

void CopyTextField(char* field, size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    size_t length = text.size();
    if (length >= fieldSize) {
        length = fieldSize - 1;
        // Step back over continuation bytes to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
