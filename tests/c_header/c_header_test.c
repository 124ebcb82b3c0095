/* A C program against vkbcore.h: it must compile as strict C11 and the
 * library must answer through it. */
#include <stdio.h>
#include <string.h>

#include "vkbcore.h"

static int failures = 0;

static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    static const char16_t missing[] = u"/nonexistent/photo.jpg";
    EnumerationRequest limits = {512, 65536, 65536};

    expect(vkbBegin(8, NULL) == VKB_E_FAILED, "command 8 is unknown");
    expect(vkbBegin(VKB_CMD_OPEN, NULL) == VKB_E_FAILED, "Open of no path");
    expect(vkbBegin(VKB_CMD_OPEN, (void*)missing) == VKB_E_FAILED, "Open of a missing file");
    expect(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) == VKB_E_FAILED, "nothing opened");
    expect(vkbBegin(VKB_CMD_CLEAR, NULL) == VKB_E_FAILED, "Clear without options");
    expect(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, NULL) == VKB_OK, "Clear entries");
    expect(sizeof(OfficeReportRequest) == 62860, "office layout");
    expect(VKB_RAW_VALUE_OFFSET == sizeof(RawEntryRequest), "raw value area");

    return failures == 0 ? 0 : 1;
}
