// SBYTE, SSHORT, FLOAT and DOUBLE entries with the largest counts whose
// values are still read (below 2^31 bytes) are read 65535 bytes at most and
// rendered until the value text is full: no loop runs over the count. A
// count past that has no readable value.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "interface/open_visitor.h"
#include "parsing/open_source.h"
#include "parsing/tiff_source.h"
#include "platform/source_file.h"
#include "tiff_builder.h"

namespace {

using namespace vkbtest;

TEST(HugeCountRender, SignedAndRealTypesRenderOnlyWhatTheTextHolds) {
    struct NoValueOnly : vkb::TextSource {
        std::optional<std::string_view> Find(uint16_t id) const override {
            if (id == vkb::kNoValueTextId) return "no value";
            return std::nullopt;
        }
    } texts;
    const struct {
        uint16_t type;
        uint32_t largestRead;  // (2^31 - 1) / element size
    } types[] = {{6, 0x7FFFFFFF}, {8, 0x3FFFFFFF}, {11, 0x1FFFFFFF}, {12, 0x0FFFFFFF}};
    std::string zeros;  // a full list of zeros, cut as every list is
    while (zeros.size() < 65535) zeros += "0, ";
    zeros.resize(65533);
    auto valueText = std::make_unique<vkb::ValueText>();
    for (const auto& t : types) {
        for (uint32_t count : {t.largestRead, t.largestRead + 1, 0xFFFFFFFFu}) {
            for (uint32_t field : {8u, 0xFFFFFFF0u}) {
                SCOPED_TRACE("type " + std::to_string(t.type) + " count " + std::to_string(count) +
                             " offset " + std::to_string(field));
                TiffBuilder tiff;
                tiff.Ifd0().RawEntry(0xC000, t.type, count, field);
                Bytes image = tiff.Build();
                image.resize(70000, 0x40);  // something to read behind the offset
                const std::string path = WriteTempFile("huge.tif", image);
                vkb::EntryStore store;
                std::unique_ptr<vkb::ThumbnailCapture> record;
                vkb::OpenVisitor visitor(&texts, 0, store, record, valueText.get());
                vkb::SourceFile file;
                vkb::ValueArray values;
                ASSERT_EQ(vkb::OpenSource(file, values, path, visitor, store), 0);
                const vkb::Entry& entry = store.directories.at(0).at(0);
                EXPECT_LE(entry.rawValue.size(), 65535u);
                if (count != t.largestRead) {
                    EXPECT_EQ(entry.value, "no value");
                } else if (field != 8u) {
                    // Nothing was read: every value is zero.
                    EXPECT_TRUE(entry.value == zeros) << entry.value.size();
                } else {
                    // A full list cut at the value text, less a separator.
                    EXPECT_GE(entry.value.size(), 65533u - 26);
                    EXPECT_LE(entry.value.size(), 65533u);
                }
            }
        }
    }
}

}  // namespace
