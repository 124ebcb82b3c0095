/*
 * Splits a command word into a command number, option bits and a report's encoding parameter, then
 * passes the caller's record to the matching CExif method and returns its result.
 */
#include "interface/dispatcher.h"

#include "interface/exif.h"
#include "vkbcore.h"

namespace vkb {

int32_t Dispatch(CExif& exif, uint32_t command, void* request) {
    const uint32_t number = command & 0xFF;
    // The option bits keep their place in the word, so the methods test them with unshifted masks:
    // 0x01230102 gives number 0x02, options 0x0100 and report parameter 0x123.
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
        case VKB_CMD_GET_THUMBNAIL:
            return exif.GetThumbnail(request);
        case VKB_CMD_FILE_CHECKSUM:
            // The 32 bits of the CRC, whatever their sign as a result.
            return static_cast<int32_t>(exif.ComputeFileCrc(static_cast<const char16_t*>(request)));
        case VKB_CMD_LOAD_HTML_TEMPLATE:
            return exif.LoadHtmlTemplate(request);
        case VKB_CMD_WRITE_REPORT:
            return exif.WriteReport(options, (command >> 16) & 0xFFF, request);
        default:
            return -1;
    }
}

}  // namespace vkb
