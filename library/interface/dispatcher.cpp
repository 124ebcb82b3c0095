#include "interface/dispatcher.h"

#include "interface/exif.h"
#include "vkbcore.h"

namespace vkb {

int32_t Dispatch(CExif& exif, uint32_t command, void* request) {
    const uint32_t number = command & 0xFF;
    const uint32_t options = command & 0xFF00;
    switch (number) {
        case VKB_CMD_CLEAR:
            return exif.Clear(options);
        case VKB_CMD_OPEN:
            return exif.Open(static_cast<const char16_t*>(request), options);
        case VKB_CMD_BEGIN_ENUMERATION:
            return exif.BeginEnumeration(options, request);
        case VKB_CMD_NEXT_ENTRY:
            return exif.NextEntry(options, request);
        case VKB_CMD_LOAD_HTML_TEMPLATE:
            return exif.LoadHtmlTemplate(request);
        case VKB_CMD_WRITE_REPORT:
            return exif.WriteReport(options, (command >> 16) & 0xFFF, request);
        default:
            // Commands 4 and 5 answer like numbers outside the table until
            // their layers are part of the library.
            return -1;
    }
}

}  // namespace vkb
