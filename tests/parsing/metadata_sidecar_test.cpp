// The XMP sidecar beside a file: which of its names is read, and what is
// refused without waiting on it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "metadata_support.h"
#include "parsing/metadata_limits.h"
#include "parsing/xmp_sidecar.h"

namespace vkbtest {
namespace {

// Runs ReadXmpSidecar on temporary folders that hold a photo and a chosen set of sidecars. Each
// check looks at two results that must agree: the path returned, and the blocks the recorder was
// handed, with an empty path going with no blocks. The photo is plain text, so the lookup has only
// its name to go by. Candidates built on the whole file name come before those without its
// extension.
struct SidecarCase {
    const char* name;
    std::vector<std::string> present;  // sidecar names made beside photo.cr2
    std::string read;                  // the one read; empty: none
};

// The ASSERT returns from this helper only: a failed open marks the test as failed, but the caller
// goes on. Binary mode keeps the bytes as given, so sizes are exact.
void WriteFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(XmpSidecar, TheWholeNameComesFirstThenTheNameWithoutItsExtension) {
    const std::vector<SidecarCase> cases = {
        {"none", {}, ""},
        {"NAME.EXT.xmp", {"photo.cr2.xmp"}, "photo.cr2.xmp"},
        {"NAME.EXT.XMP", {"photo.cr2.XMP"}, "photo.cr2.XMP"},
        {"NAME.xmp", {"photo.xmp"}, "photo.xmp"},
        {"NAME.XMP", {"photo.XMP"}, "photo.XMP"},
        {"both: the whole name wins", {"photo.xmp", "photo.cr2.xmp"}, "photo.cr2.xmp"},
        {"another photo's is not this one's", {"photo.jpg.xmp", "other.xmp"}, ""},
    };
    int n = 0;
    for (const SidecarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each row, sidecar0 to sidecar6, keeps one row's sidecars out of the next
        // one's lookup.
        const std::string folder = NewTempFolder("sidecar" + std::to_string(n++));
        const std::string photo = folder + "/photo.cr2";
        WriteFile(photo, "not read here");
        // Each sidecar holds its own name, so the recorded bytes prove which file was read, apart
        // from the path returned.
        for (const std::string& name : c.present)
            WriteFile(folder + "/" + name, "<x:xmpmeta>" + name + "</x:xmpmeta>");
        vkb::SourceFile file;
        BlockRecorder recorder;
        const std::string read = vkb::ReadXmpSidecar(file, photo, recorder);
        if (c.read.empty()) {
            EXPECT_EQ(read, "");
            EXPECT_TRUE(recorder.blocks.empty());
            continue;
        }
        EXPECT_EQ(read, folder + "/" + c.read);
        ASSERT_EQ(recorder.blocks.size(), 1u);
        EXPECT_EQ(recorder.blocks[0].format, vkb::MetadataFormat::kXmp);
        EXPECT_EQ(recorder.blocks[0].origin, vkb::MetadataOrigin::kSidecar);
        EXPECT_EQ(recorder.blocks[0].bytes, Text("<x:xmpmeta>" + c.read + "</x:xmpmeta>"));
    }
}

// Both names built on photo.jpg exist but are not regular files. The search must go on to
// photo.xmp rather than end at them.
TEST(XmpSidecar, AFifoOrAFolderIsPassedOverWithoutWaiting) {
    const std::string folder = NewTempFolder("sidecar_special");
    const std::string photo = folder + "/photo.jpg";
    WriteFile(photo, "photo");
    ASSERT_EQ(::mkfifo((photo + ".xmp").c_str(), 0600), 0);  // no writer: a blocking open would hang
    // This needs a file system that tells .xmp from .XMP; otherwise the name is already taken by
    // the FIFO and mkdir fails.
    ASSERT_EQ(::mkdir((photo + ".XMP").c_str(), 0700), 0);
    WriteFile(folder + "/photo.xmp", "<x:xmpmeta/>");
    vkb::SourceFile file;
    BlockRecorder recorder;
    EXPECT_EQ(vkb::ReadXmpSidecar(file, photo, recorder), folder + "/photo.xmp");
    ASSERT_EQ(recorder.blocks.size(), 1u);
    EXPECT_EQ(recorder.blocks[0].bytes, Text("<x:xmpmeta/>"));
}

// The two sizes lie just outside what is accepted, 0 and one byte over the limit. Unlike a FIFO or
// a folder, such a file ends the search, so the good photo.xmp is not read either.
TEST(XmpSidecar, AnEmptyOrOversizeSidecarIsNamedNotRead) {
    for (const size_t size : {size_t{0}, vkb::limits::kMaxMetadataBlockBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string folder = NewTempFolder("sidecar_size" + std::to_string(size));
        const std::string photo = folder + "/photo.jpg";
        WriteFile(photo, "photo");
        WriteFile(photo + ".xmp", std::string(size, ' '));
        WriteFile(folder + "/photo.xmp", "<x:xmpmeta/>");  // not a way around the photo's own
        vkb::SourceFile file;
        BlockRecorder recorder;
        EXPECT_EQ(vkb::ReadXmpSidecar(file, photo, recorder), "");
        EXPECT_TRUE(recorder.blocks.empty());
    }
}

TEST(XmpSidecar, AVisitorThatWantsNoMetadataReadsNone) {
    const std::string folder = NewTempFolder("sidecar_unwanted");
    const std::string photo = folder + "/photo.jpg";
    WriteFile(photo, "photo");
    WriteFile(photo + ".xmp", "<x:xmpmeta/>");
    vkb::SourceFile file;
    // The sidecar is a usable one, so only the recorder's false can explain the empty result.
    BlockRecorder recorder(false);
    EXPECT_EQ(vkb::ReadXmpSidecar(file, photo, recorder), "");
    EXPECT_TRUE(recorder.blocks.empty());
}

}  // namespace
}  // namespace vkbtest
