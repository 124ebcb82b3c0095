// A context of the caller's own answers every command exactly as the
// default context of the three exports does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sample_paths.h"
#include "tiff_builder.h"
#include "transcript.h"

namespace {

using vkbtest::Caller;
using vkbtest::Transcript;

// Lets unique_ptr own a context, so that a failed ASSERT, which returns from the test at once,
// still destroys it.
struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};

TEST(ContextFunctions, EveryCommandAnswersAsTheDefaultContextDoes) {
    std::unique_ptr<VkbContext, ContextDeleter> own(vkbContextCreate());
    ASSERT_NE(own, nullptr);
    // Both records are made in this one folder, one after the other. Transcript empties it at the
    // start and removes it at the end, so the second run finds nothing of the first.
    const std::string folder = vkbtest::TempFolder() + "/match";
    int withThumbnail = 0;
    for (const char* module : {"vkb4enu.dll", "vkb4jpn.dll"}) {
        for (const std::string& photo : vkbtest::SamplePaths()) {
            SCOPED_TRACE(std::string(module) + " " + photo);
            const std::string expected = Transcript(Caller(nullptr), module, photo, folder);
            // The record is worth comparing: the module loaded, the file
            // opened and every report was written.
            ASSERT_NE(expected.find("initialize=0\n"), std::string::npos);
            // Matches a negative result of the second open only; the first one is labelled "open
            // plain=" and does not contain this text.
            ASSERT_EQ(expected.find("open=-"), std::string::npos);
            ASSERT_NE(expected.find("csv=0\n"), std::string::npos);
            ASSERT_NE(expected.find("page.htm=0\n"), std::string::npos);
            ASSERT_NE(expected.find("office.htm=0\n"), std::string::npos);
            // Adds 1 for a photo whose thumbnail was fetched. The line is missing when the size
            // asked for was not positive, so photos without a thumbnail add 0.
            withThumbnail += expected.find("thumbnail fetch=0\n") != std::string::npos;
            // Comparing with == inside EXPECT_TRUE keeps a failure from printing both records in
            // full.
            EXPECT_TRUE(Transcript(Caller(own.get()), module, photo, folder) == expected);
        }
    }
    EXPECT_GT(withThumbnail, 0) << "thumbnails and their copies beside the pages were compared";
}

TEST(ContextFunctions, ContextsStartEmptyAndLeaveTheDefaultAlone) {
    std::unique_ptr<VkbContext, ContextDeleter> own(vkbContextCreate());
    ASSERT_NE(own, nullptr);
    const std::u16string photo = vkbtest::Wide(vkbtest::SamplePaths().front());
    // The default context must hold a file first, otherwise the refusals below would not show that
    // the new context keeps its own state.
    ASSERT_GT(vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(photo.c_str())), 0);

    EnumerationRequest limits{512, 65536, 65536};
    EXPECT_EQ(vkbContextBegin(own.get(), VKB_CMD_BEGIN_ENUMERATION, &limits), -1) << "nothing opened here";
    ThumbnailRequest thumbnail{0, 0, nullptr};
    EXPECT_EQ(vkbContextBegin(own.get(), VKB_CMD_GET_THUMBNAIL, &thumbnail), VKB_E_NO_THUMBNAIL);
    HtmlFormRequest form{64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}};
    EXPECT_EQ(vkbContextBegin(own.get(), VKB_CMD_LOAD_HTML_TEMPLATE, &form), VKB_E_NO_TEMPLATE)
        << "no module";
    const InitializeRequest unload{u""};
    EXPECT_EQ(vkbContextInitialize(own.get(), &unload), VKB_E_MODULE) << "nothing to unload";

    // Clearing and destroying a context leave the default context's file open.
    EXPECT_EQ(vkbContextBegin(own.get(), VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
    // Destroyed here rather than at the end of the test, so that the enumeration below runs after
    // the destruction.
    own.reset();
    EXPECT_GT(vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits), 0);
    EXPECT_EQ(vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), 0);
}

TEST(ContextFunctions, ANullContextIsRefused) {
    const InitializeRequest load{u"vkb4enu.dll"};
    EXPECT_EQ(vkbContextInitialize(nullptr, &load), -1);
    EnumerationRequest limits{512, 65536, 65536};
    // The same limits go to commands that take other request types. That works only because a null
    // context is refused before the request is read.
    for (uint32_t command :
         {VKB_CMD_CLEAR | VKB_FREE_ENTRIES, VKB_CMD_OPEN, VKB_CMD_BEGIN_ENUMERATION, VKB_CMD_NEXT_ENTRY,
          VKB_CMD_GET_THUMBNAIL, VKB_CMD_FILE_CHECKSUM, VKB_CMD_LOAD_HTML_TEMPLATE, VKB_CMD_WRITE_REPORT})
        EXPECT_EQ(vkbContextBegin(nullptr, command, &limits), -1) << "command " << command;
    // Must do nothing: the stress test passes null here for its thread on the default context.
    vkbContextDestroy(nullptr);
}

}  // namespace
