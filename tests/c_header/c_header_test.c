/* A C program against vkbcore.h: it must compile as strict C11 and the
 * library must answer through it, on the default context and on contexts
 * of the program's own. */
#include <stdio.h>
#include <string.h>

#include "vkbcore.h"

/* Failed checks so far; main turns the count into the exit status. */
static int failures = 0;

/* Reports a failed check and carries on, so one run shows all the failures it reaches. */
static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/* The sample's path as UTF-16 (it is ASCII). */
static void WidePath(const char* path, char16_t* out, size_t room) {
    /* Needs room for at least one unit, as the terminator is written in any case. */
    size_t i = 0;
    /* Stopping at i + 1 == room keeps the last unit for the terminator, so a longer path is cut.
       Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 would
       otherwise turn into 0xFFE9 where char is signed. */
    for (; path[i] != '\0' && i + 1 < room; ++i) out[i] = (char16_t)(unsigned char)path[i];
    out[i] = 0;
}

/* The first entry's raw tag and the entry count of the sample, opened and
 * enumerated on `context` (NULL: the default context). */
static int32_t FirstRawTag(VkbContext* context, const char16_t* photo, int32_t* count) {
    /* Over 64 KiB, so static rather than on the stack. The part after the offset is as large as
       the value limit of 65536 set in limits. */
    static uint8_t record[VKB_RAW_VALUE_OFFSET + 65536];
    EnumerationRequest limits = {0, 0, 65536};
    RawEntryRequest head;
    const uint32_t open = VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL;
    *count = context ? vkbContextBegin(context, open, (void*)photo) : vkbBegin(open, (void*)photo);
    /* A raw tag has 16 bits, so -1 cannot be mistaken for one. */
    if (*count <= 0) return -1;
    if (context) {
        vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits);
        vkbContextBegin(context, VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record);
    } else {
        vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
        vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record);
    }
    /* The record is a plain byte array with no promise of the struct's alignment, so the head is
       copied out instead of being read through a cast pointer. */
    memcpy(&head, record, sizeof head);
    return head.rawTag;
}

/* Follows one context from no module and no file to named entries, beside the default context and
   a second one. The order matters, because several checks expect a failure that a later step turns
   into success. */
static void TestContexts(void) {
    static const char16_t missing[] = u"/nonexistent/photo.jpg";
    static const char16_t english[] = u"vkb4enu.dll";
    const InitializeRequest load = {english};
    const InitializeRequest unload = {NULL};
    char16_t photo[512];
    char name[512], value[65536];
    /* The limits repeat the sizes of name and value, 512 and 65536; they must change together. */
    EnumerationRequest limits = {512, 65536, 0};
    EntryRequest entry = {0, 0, 0, name, value};
    /* With no buffer the request only asks for the kind and the size. */
    ThumbnailRequest thumbnail = {0, 0, NULL};
    int32_t defaultCount = 0, ownCount = 0;
    VkbContext* context = vkbContextCreate();
    VkbContext* other = vkbContextCreate();

    expect(context != NULL && other != NULL, "contexts are made");
    if (context == NULL || other == NULL) return;

    /* A NULL context answers -1 to everything. */
    expect(vkbContextInitialize(NULL, &load) == VKB_E_FAILED, "Initialize on no context");
    /* main expects this same command to succeed on the default context, so the failure here comes
       from the NULL context alone. */
    expect(vkbContextBegin(NULL, VKB_CMD_CLEAR | VKB_FREE_ENTRIES, NULL) == VKB_E_FAILED,
           "Begin on no context");
    vkbContextDestroy(NULL);

    /* The same answers as the exports give. */
    expect(vkbContextBegin(context, 8, NULL) == VKB_E_FAILED, "context: command 8 is unknown");
    expect(vkbContextBegin(context, VKB_CMD_OPEN, (void*)missing) == VKB_E_FAILED,
           "context: Open of a missing file");
    expect(vkbContextInitialize(context, &unload) == VKB_E_MODULE, "context: nothing to unload");

    WidePath(VKB_SAMPLE, photo, sizeof photo / sizeof photo[0]);
    expect(FirstRawTag(NULL, photo, &defaultCount) == FirstRawTag(context, photo, &ownCount),
           "context: the first raw entry is the default context's");
    /* Two failed opens would both give -1 above and compare equal; asking for a count above zero
       rules that out. */
    expect(defaultCount > 0 && defaultCount == ownCount, "context: as many entries as by default");
    expect(vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &thumbnail) == VKB_OK && thumbnail.size > 0,
           "context: the thumbnail was captured");

    /* Text mode needs the context's own module: the default one has none. */
    expect(vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits) == ownCount, "context: rewound");
    /* The rewind just before succeeded, so entries are there and only the module is lacking. */
    expect(vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &entry) == VKB_E_NO_MODULE,
           "context: no module, no names");
    expect(vkbContextInitialize(context, &load) == VKB_OK, "context: module loaded");
    expect(vkbContextInitialize(other, &load) == VKB_OK, "other context: the same module");
    expect(vkbContextBegin(context, VKB_CMD_OPEN, photo) == ownCount, "context: opened with names");
    expect(vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits) == ownCount, "context: begun");
    expect(vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &entry) == VKB_OK && name[0] != '\0',
           "context: the entry is named");
    /* This context holds the module by now, so the failure can only come from its having no
       entries. */
    expect(vkbContextBegin(other, VKB_CMD_BEGIN_ENUMERATION, &limits) == VKB_E_FAILED,
           "other context: nothing opened there");

    vkbContextDestroy(other);
    vkbContextDestroy(context);
}

/* The checks on the default context come before TestContexts, which opens the sample there; after
   it, the check that nothing is opened would fail. */
int main(void) {
    static const char16_t missing[] = u"/nonexistent/photo.jpg";
    EnumerationRequest limits = {512, 65536, 65536};

    expect(vkbBegin(8, NULL) == VKB_E_FAILED, "command 8 is unknown");
    expect(vkbBegin(VKB_CMD_OPEN, NULL) == VKB_E_FAILED, "Open of no path");
    expect(vkbBegin(VKB_CMD_OPEN, (void*)missing) == VKB_E_FAILED, "Open of a missing file");
    expect(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) == VKB_E_FAILED, "nothing opened");
    expect(vkbBegin(VKB_CMD_CLEAR, NULL) == VKB_E_FAILED, "Clear without options");
    expect(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, NULL) == VKB_OK, "Clear entries");
    /* Pins the size of the struct as a C compiler lays it out, so a changed field or different
       padding shows here. */
    expect(sizeof(OfficeReportRequest) == 62860, "office layout");
    /* The value bytes start right behind the head, with no gap. */
    expect(VKB_RAW_VALUE_OFFSET == sizeof(RawEntryRequest), "raw value area");
    TestContexts();

    return failures == 0 ? 0 : 1;
}
