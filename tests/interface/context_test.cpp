// Contexts are independent of each other: each holds its own module,
// entries, cursor, thumbnail and template, so that what one caller does
// never shows in another's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interface/context.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

int32_t Initialize(vkb::Context& context, const char16_t* name) {
    const InitializeRequest request{name};
    return context.Initialize(&request);
}

int32_t Open(vkb::Context& context, const std::string& path, uint32_t options = 0) {
    std::u16string wide(path.begin(), path.end());
    return context.Begin(VKB_CMD_OPEN | options, wide.data());
}

int32_t BeginEnumeration(vkb::Context& context, uint32_t options = 0) {
    EnumerationRequest limits{512, 65536, 65536};
    return context.Begin(VKB_CMD_BEGIN_ENUMERATION | options, &limits);
}

// The raw tag of the next entry, or nothing when the fetch fails.
struct Fetched {
    int32_t result;
    uint16_t rawTag;
};
Fetched NextRaw(vkb::Context& context) {
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    const int32_t result = context.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data());
    RawEntryRequest head;
    std::memcpy(&head, record.data(), sizeof head);
    return {result, head.rawTag};
}

std::string FileWithTags(const std::string& name, std::vector<uint16_t> tags, bool thumbnail) {
    TiffBuilder tiff;
    for (uint16_t tag : tags) tiff.Ifd0().Short(tag, {1});
    if (thumbnail) {
        Ifd& ifd1 = tiff.NewIfd();
        ifd1.Short(0x0103, {6}).Long(0x0201, {8}).Long(0x0202, {4});
        tiff.SetThumbnailIfd(ifd1);
    }
    return WriteTempFile(name, tiff.Build());
}

TEST(ContextTest, EntriesAndCursorsAreEachContextsOwn) {
    vkb::Context first;
    vkb::Context second;
    ASSERT_EQ(Open(first, FileWithTags("first.tif", {0x0100, 0x0101, 0x0102}, false)), 3);
    ASSERT_EQ(Open(second, FileWithTags("second.tif", {0x0112, 0x0128}, false)), 2);
    ASSERT_EQ(BeginEnumeration(first), 3);
    ASSERT_EQ(BeginEnumeration(second, VKB_BACKWARD), 2);

    // Interleaved fetches: each context moves its own cursor only.
    EXPECT_EQ(NextRaw(first).rawTag, 0x0100);
    EXPECT_EQ(NextRaw(second).rawTag, 0x0128);
    EXPECT_EQ(NextRaw(first).rawTag, 0x0101);
    const Fetched last = NextRaw(second);
    EXPECT_EQ(last.rawTag, 0x0112);
    EXPECT_EQ(last.result, VKB_LAST_ENTRY);
    EXPECT_EQ(NextRaw(first).rawTag, 0x0102);

    // Freeing one context's entries leaves the other's in place.
    EXPECT_EQ(first.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
    EXPECT_EQ(BeginEnumeration(first), -1);
    EXPECT_EQ(BeginEnumeration(second), 2);
    EXPECT_EQ(NextRaw(second).rawTag, 0x0112);
}

TEST(ContextTest, ModulesThumbnailsAndTemplatesAreEachContextsOwn) {
    vkb::Context named;
    vkb::Context unnamed;
    ASSERT_EQ(Initialize(named, u"vkb4enu.dll"), 0);
    const std::string path = FileWithTags("thumb.tif", {0x010F}, true);
    ASSERT_GT(Open(named, path, VKB_CAPTURE_THUMBNAIL), 0);
    ASSERT_GT(Open(unnamed, path), 0);

    // Text mode needs a module: only the context that holds one has it.
    std::vector<char> name(512), value(65536);
    EntryRequest text{0, 0, 0, name.data(), value.data()};
    ASSERT_EQ(BeginEnumeration(named), BeginEnumeration(unnamed));
    EXPECT_EQ(named.Begin(VKB_CMD_NEXT_ENTRY, &text), 0);
    EXPECT_STREQ(name.data(), "Make");
    EXPECT_EQ(unnamed.Begin(VKB_CMD_NEXT_ENTRY, &text), VKB_E_NO_MODULE);

    // Only the Open that asked for the thumbnail has one.
    ThumbnailRequest thumbnail{0, 0, nullptr};
    EXPECT_EQ(named.Begin(VKB_CMD_GET_THUMBNAIL, &thumbnail), 0);
    EXPECT_EQ(thumbnail.size, 4);
    EXPECT_EQ(unnamed.Begin(VKB_CMD_GET_THUMBNAIL, &thumbnail), VKB_E_NO_THUMBNAIL);

    // A template installed in one context is not installed in another.
    HtmlFormRequest form{64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}};
    EXPECT_EQ(named.Begin(VKB_CMD_LOAD_HTML_TEMPLATE, &form), 0);
    EXPECT_TRUE(named.reports().templateLoaded());
    EXPECT_EQ(unnamed.Begin(VKB_CMD_LOAD_HTML_TEMPLATE, &form), VKB_E_NO_TEMPLATE);
    EXPECT_FALSE(unnamed.reports().templateLoaded());
}

}  // namespace
}  // namespace vkbtest
