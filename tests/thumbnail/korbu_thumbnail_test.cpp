// korbu's thumbnail writer: a file path as given, a folder by the kind; and
// the frame size korbu's pages give a JPEG thumbnail, beside libjpeg's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/jpeg_frame.h"
#include "strip_files.h"
#include "temp_folder.h"
#include "thumbnail_command.h"
#include "thumbnail_support.h"

using namespace vkbtest;

namespace {

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new, empty folder below `temp`.
std::string Folder(const korbutest::TempFolder& temp, const std::string& name) {
    const std::string path = temp.path() + "/" + name;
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
    const korbutest::TempFolder temp;
    struct Case {
        std::string source;
        const char* fileName;
    } cases[] = {
        {std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg", "Thumbnail.jpg"},
        {temp.Write("strips.jpg", BuildStripFile(Order::kBig, {}).file), "Thumbnail.tif"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string& source = c.source;
        const Fetched expected = OpenAndFetch(source);
        ASSERT_EQ(expected.fetched, 0);

        const std::string folder = Folder(temp, "folder" + std::to_string(n));
        ASSERT_TRUE(korbu::WriteThumbnail(source, folder));
        EXPECT_EQ(ReadFile(folder + "/" + c.fileName), expected.bytes);

        const std::string file = Folder(temp, "file" + std::to_string(n)) + "/chosen.bin";
        ASSERT_TRUE(korbu::WriteThumbnail(source, file));
        EXPECT_EQ(ReadFile(file), expected.bytes);
        ++n;
    }
}

TEST(KorbuThumbnail, FailuresWriteNothing) {
    const korbutest::TempFolder temp;
    // No thumbnail: nothing to write.
    const std::string folder = Folder(temp, "none");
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

// Every JPEG thumbnail among the samples: the frame size read from its
// header is the size libjpeg decodes.
TEST(KorbuThumbnail, FrameSizeOfEverySampleJpegThumbnailIsLibjpegs) {
    int checked = 0;
    for (const auto& item : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        const Fetched fetched = OpenAndFetch(item.path().string());
        if (fetched.fetched != 0 || fetched.kind != VKB_THUMBNAIL_JPEG) continue;
        SCOPED_TRACE(item.path().string());
        const JpegImage decoded = DecodeWithLibjpeg(fetched.bytes);
        ASSERT_TRUE(decoded.decoded) << decoded.error;
        const std::optional<vkbclient::ImageSize> size = vkbclient::JpegFrameSize(fetched.bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(static_cast<uint32_t>(size->width), decoded.width);
        EXPECT_EQ(static_cast<uint32_t>(size->height), decoded.height);
        ++checked;
    }
    EXPECT_GE(checked, 4);
}
