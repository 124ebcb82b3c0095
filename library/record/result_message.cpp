/*
 * Turns a result code into words in two steps: a message built from what is known of the file
 * where that says more, otherwise a fixed phrase for the code alone. Failures from the message
 * function end in the numeric code; the bare phrases carry none.
 */
#include "record/result_message.h"

#include <cstring>
#include <string_view>

#include "record/file_kinds.h"
#include "vkbcore.h"

namespace vkb {

namespace {

std::string WithCode(std::string text, int32_t code) {
    return text + " (error " + std::to_string(code) + ")";
}

}  // namespace

// The pointers are to string literals, so they stay valid for the whole run and are not to be
// freed.
const char* ResultText(int32_t code) {
    switch (code) {
        case VKB_OK:
            return "ok";
        case VKB_E_FAILED:
            return "cannot be opened, or its TIFF header cannot be read";
        case VKB_E_THUMBNAIL_READ:
            return "its thumbnail lies outside the file";
        case VKB_E_BAD_TIFF_HEADER:
            return "its Exif segment holds no valid TIFF header";
        case VKB_E_NOT_EXIF:
            return "is not a photograph of a format that is read";
        case VKB_E_NO_MEMORY:
            return "is too large to hold in memory, or has more than seven directories";
        case VKB_E_NO_MODULE:
            return "no language module is loaded";
        case VKB_E_MODULE:
            return "the language module cannot be loaded";
        case VKB_E_NO_THUMBNAIL:
            return "has no thumbnail";
        case VKB_E_THUMBNAIL_MEMORY:
            return "its thumbnail is too large to hold in memory";
        case VKB_E_COMPANION:
            return "the folder for the report's thumbnail cannot be made";
        case VKB_E_REPORT_FILE:
            return "the report file cannot be written";
        default:
            return "failed";
    }
}

std::string ResultMessage(int32_t code, const SourceFacts& facts) {
    if (code >= 0) return "ok";
    // With openError 0 there is no system reason to give, and the code falls through to the
    // general phrase at the end.
    if (code == VKB_E_FAILED && facts.openError != 0)
        // strerrordesc_np: the English text, the same on every thread.
        return WithCode(std::string("cannot be opened: ") + ::strerrordesc_np(facts.openError), code);
    // An unread file or an unknown kind has nothing to name, so it ends as "is not a photograph of
    // a format that is read (error -103)".
    if (code == VKB_E_NOT_EXIF && facts.read && facts.kind != FileKind::kUnknown) {
        const std::string kind = NameWithArticle(facts.kind);
        // Tested before the kinds, or a cut file of a read kind would be reported as merely
        // lacking Exif data.
        if (facts.cut) return WithCode("is " + kind + " file whose segments end before its image data", code);
        if (IsReadKind(facts.kind)) return WithCode("is " + kind + " file without Exif data", code);
        // A video's metadata is read, but it is not Exif.
        if (IsVideoKind(facts.kind)) return WithCode("is " + kind + " video without Exif data", code);
        return WithCode("is " + kind + " file, which korbu does not read", code);
    }
    return WithCode(ResultText(code), code);
}

}  // namespace vkb
