// Every entry of every sample photo gets a real name from both modules: only
// Interoperability entries keep the "0x%04x" form.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "interface/context.h"
#include "platform/text_encoding.h"
#include "vkbcore.h"

namespace {

namespace fs = std::filesystem;

// Opens the JPEG and TIFF files of the samples directory under the English and then the Japanese
// module and checks the name of every published entry. SamplePhotos() gathers the paths once; each
// module gets a new context, which must be initialised before it opens photo after photo, and
// published() is read straight after each Begin().
std::vector<std::string> SamplePhotos() {
    std::vector<std::string> photos;
    for (const auto& item : fs::directory_iterator(VKB_SAMPLES_DIR)) {
        const std::string ext = item.path().extension().string();
        // The comparison is case-sensitive, so a file ending in ".JPG" is left out.
        if (ext == ".jpg" || ext == ".jpeg" || ext == ".tif" || ext == ".tiff")
            photos.push_back(item.path().string());
    }
    // Directory iteration has no specified order; sorting gives both modules, and every run, the
    // same sequence.
    std::sort(photos.begin(), photos.end());
    return photos;
}

TEST(SampleNames, EveryEntryIsNamedInBothLanguages) {
    const auto photos = SamplePhotos();
    // Without a minimum, an empty directory would let the loops below pass with nothing checked.
    ASSERT_GE(photos.size(), 5u);
    for (const char16_t* module : {u"vkb4enu.dll", u"vkb4jpn.dll"}) {
        vkb::Context context;
        const InitializeRequest load{module};
        ASSERT_EQ(context.Initialize(&load), 0);
        for (const std::string& photo : photos) {
            const std::u16string path = vkb::Utf8ToUtf16(photo);
            const int32_t count = context.Begin(VKB_CMD_OPEN, const_cast<char16_t*>(path.c_str()));
            ASSERT_GT(count, 0) << photo;
            for (const auto& directory : context.published().directories) {
                for (const vkb::Entry& entry : directory) {
                    // A 16-bit tag fits: 0x010F prints as "0x010f", six characters and a zero
                    // byte.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "0x%04x", entry.tag);
                    if (entry.kind == vkb::kIfdInteroperability) {
                        EXPECT_EQ(entry.name, hex) << photo;
                    } else {
                        EXPECT_FALSE(entry.name.empty()) << photo << ": tag " << hex;
                        EXPECT_NE(entry.name, hex)
                            << photo << ": kind " << entry.kind << " has no name for tag " << hex;
                    }
                }
            }
        }
    }
}

}  // namespace
