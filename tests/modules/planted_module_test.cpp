// A module planted in the current folder (a photo folder, say) is never
// loaded by bare name: it would replace every name, value text and page
// template. A path to it still loads it, as any path does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

int32_t Initialize(const std::string& name) {
    const std::u16string wide = Wide(name);
    const InitializeRequest request{wide.c_str()};
    return vkbInitialize(&request);
}

// The name the loaded module gives the Make tag (0x010F): "Make" in the
// English module; the test module has no text for it.
std::string NameOfMake() {
    vkbtest::TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker");
    std::u16string path = Wide(vkbtest::WriteTempFile("make.tif", tiff.Build()));
    if (vkbBegin(VKB_CMD_OPEN, path.data()) != 1) return "<not opened>";
    EnumerationRequest limits{512, 65536, 0};
    if (vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != 1) return "<no entries>";
    std::vector<char> name(512), value(65536);
    EntryRequest request{0, 0, 0, name.data(), value.data()};
    if (vkbBegin(VKB_CMD_NEXT_ENTRY, &request) < 0) return "<no entry>";
    return name.data();
}

class PlantedModule : public ::testing::Test {
protected:
    PlantedModule() : saved_(fs::current_path()) {
        Unload();
        const std::string folder = vkbtest::NewTempFolder("photos");
        for (const char* name : {"vkb4enu.dll", "vkb4xyz.dll"})
            fs::copy_file(VKB_TEST_MODULE, folder + "/" + name, fs::copy_options::overwrite_existing);
        fs::current_path(folder);
    }
    ~PlantedModule() override {
        Unload();
        fs::current_path(saved_);
    }
    // Whatever an earlier test of this process left loaded.
    static void Unload() {
        const InitializeRequest unload{nullptr};
        vkbInitialize(&unload);
    }

    fs::path saved_;
};

TEST_F(PlantedModule, IsNotTakenByBareName) {
    EXPECT_EQ(Initialize("vkb4xyz.dll"), VKB_E_MODULE) << "found nowhere but in the current folder";

    ASSERT_EQ(Initialize("vkb4enu.dll"), 0);
    EXPECT_EQ(NameOfMake(), "Make") << "the module beside the library, not the planted one";
    ASSERT_EQ(Initialize(""), 0);
}

TEST_F(PlantedModule, IsTakenByPath) {
    ASSERT_EQ(Initialize("./vkb4xyz.dll"), 0);
    EXPECT_EQ(NameOfMake(), "0x010f");
}

}  // namespace
