#pragma once

// Small helpers for the report writer tests: templates from segment texts,
// zeroed request records, temporary folders and file contents.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exif/entry.h"
#include "writers/page_template.h"

namespace vkbtest {

// Segment texts by slot; nullopt = the slot is empty.
using Segments = std::array<std::optional<std::string>, vkb::kTemplateSlots>;

struct TemplateImage {
    std::vector<char> bytes;
    vkb::TemplateSizes sizes{};

    // A copy of the bytes, as InstallTemplate takes them.
    std::unique_ptr<char[]> Buffer() const {
        auto buffer = std::make_unique<char[]>(bytes.size() + 1);
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        return buffer;
    }
};

// Each present segment: its text, its zero byte, then `padding` more zeros.
TemplateImage BuildTemplate(const Segments& segments, int padding = 0);

// Segments with every placeholder a slot needs, marked so that a filled
// text shows which slot made it: "R[%s|%04x|%s|%s]", "H[%s|%s]" and so on.
Segments HtmlSegments();
Segments OfficeSegments();

// An entry with the given directory, tag and texts (held for the whole run).
vkb::Entry MakeEntry(uint32_t kind, uint16_t tag, std::string_view name, std::string_view value);

// A new, empty folder under the test's temporary folder.
std::string MakeTempFolder();

// The bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

bool Exists(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);

// A test with a temporary folder of its own, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    ~TempFolderTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder_ = MakeTempFolder();
};

template <typename Record>
std::unique_ptr<Record> ZeroedRecord() {
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    return record;
}

template <size_t N>
void SetField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// A page template source (langres/<lang>/form_<id>.html) compiled as the
// resource compiler compiles it for the modules.
struct FormSource {
    TemplateImage image;
    std::string error;  // the compiler's message; empty when the source compiles
};

FormSource ReadFormSource(const std::string& path);

// The path of a form source in the project's langres folder.
std::string FormSourcePath(const std::string& language, int id);

}  // namespace vkbtest
