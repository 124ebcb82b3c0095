/*
 * Picks a fixed phrase for a result code by a plain switch, with no leading capital or full stop,
 * so that it fits into a longer line.
 */
#include "file/result_message.h"

#include "vkbcore.h"

namespace korbu {

std::string ResultMessage(int32_t code) {
    switch (code) {
        case VKB_E_FAILED:
            return "cannot be opened, or its TIFF header cannot be read";
        case VKB_E_NO_MEMORY:
            return "is too large to hold in memory, or has more than seven directories";
        case VKB_E_NO_MODULE:
            return "no language module is loaded";
        case VKB_E_MODULE:
            return "the language module cannot be loaded";
        case VKB_E_NO_THUMBNAIL:
            return "has no thumbnail";
        case VKB_E_COMPANION:
            return "the folder for the report's thumbnail cannot be made";
        case VKB_E_REPORT_FILE:
            return "the report file cannot be written";
        // A code without a case, such as VKB_E_THUMBNAIL_MEMORY, ends here; its number is not in
        // the text.
        default:
            return "failed";
    }
}

}  // namespace korbu
