// korbu's thumbnail writer: a file path as given, a folder by the kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "strip_files.h"
#include "thumbnail_command.h"
#include "thumbnail_support.h"

using namespace vkbtest;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Folder(const std::string& name) {
    const std::string path = ::testing::TempDir() + "korbu-" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

TEST(KorbuThumbnail, FileNameByKind) {
    EXPECT_EQ(korbu::ThumbnailFileName(6), "Thumbnail.jpg");
    EXPECT_EQ(korbu::ThumbnailFileName(1), "Thumbnail.tif");
    EXPECT_EQ(korbu::ThumbnailFileName(0), "Thumbnail.tif");
}

TEST(KorbuThumbnail, WritesIntoAFolderByKindOrToAPath) {
    struct Case {
        std::string source;
        const char* fileName;
    } cases[] = {
        {std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg", "Thumbnail.jpg"},
        {WriteTempFile("strips.jpg", BuildStripFile(Order::kBig, {}).file), "Thumbnail.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string& source = c.source;
        const Fetched expected = OpenAndFetch(source);
        ASSERT_EQ(expected.fetched, 0);

        const std::string folder = Folder("folder");
        ASSERT_TRUE(korbu::WriteThumbnail(source, folder));
        EXPECT_EQ(ReadFile(folder + "/" + c.fileName), expected.bytes);

        const std::string file = Folder("file") + "/chosen.bin";
        ASSERT_TRUE(korbu::WriteThumbnail(source, file));
        EXPECT_EQ(ReadFile(file), expected.bytes);
    }
}

TEST(KorbuThumbnail, FailuresWriteNothing) {
    // No thumbnail: nothing to write.
    const std::string folder = Folder("none");
    ASSERT_GE(OpenAndFetch(std::string(VKB_SAMPLES_DIR) + "/Jobagent.tiff").opened, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(korbu::WriteThumbnail("Jobagent.tiff", folder));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Jobagent.tiff"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // A target that cannot be created is named.
    ASSERT_EQ(OpenAndFetch(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg").fetched, 0);
    const std::string missing = folder + "/no/such/folder/t.jpg";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(korbu::WriteThumbnail("Canon_40D.jpg", missing));
    const std::string cannot = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(cannot.find(missing), std::string::npos) << cannot;
}
