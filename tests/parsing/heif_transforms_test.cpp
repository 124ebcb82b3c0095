// A HEIF file's transforms of its primary image: the 'irot' and 'imir'
// properties the primary item is associated with, in the order of the
// associations, and nothing from another item's or from boxes that cannot
// be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsing/heif_transforms.h"
#include "platform/source_file.h"
#include "tiff_builder.h"

namespace {

using vkbtest::Bytes;
using vkbtest::IsoBox;
using vkbtest::IsoFullBox;
using vkbtest::PutBig;

struct Collector : vkb::DirectoryVisitor {
    std::vector<std::pair<std::string, int>> seen;
    bool WantsMetadata() const override { return true; }
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        EXPECT_EQ(e.directory, vkb::kIfdHeifProperties);
        seen.emplace_back(std::string(e.key), e.raw.empty() ? -1 : e.raw[0]);
    }
};

// 'meta' with 'pitm' (item `primary`) and 'iprp': 'ipco' holding `properties`
// (index 1 first), 'ipma' giving `associations` (item, index list) with
// 1-byte indexes, the high bit "essential" set on each.
Bytes Meta(uint32_t primary, const std::vector<Bytes>& properties,
           const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& associations) {
    Bytes pitm;
    PutBig(pitm, primary, 2);
    Bytes ipco;
    for (const Bytes& p : properties) ipco.insert(ipco.end(), p.begin(), p.end());
    Bytes ipma;
    PutBig(ipma, associations.size(), 4);
    for (const auto& [item, indexes] : associations) {
        PutBig(ipma, item, 2);
        ipma.push_back(static_cast<uint8_t>(indexes.size()));
        for (const uint8_t i : indexes) ipma.push_back(static_cast<uint8_t>(0x80 | i));
    }
    Bytes iprp = IsoBox("ipco", ipco);
    const Bytes association = IsoFullBox("ipma", 0, 0, ipma);
    iprp.insert(iprp.end(), association.begin(), association.end());
    Bytes meta = IsoFullBox("pitm", 0, 0, pitm);
    const Bytes properties_ = IsoBox("iprp", iprp);
    meta.insert(meta.end(), properties_.begin(), properties_.end());
    return IsoFullBox("meta", 0, 0, meta);
}

std::vector<std::pair<std::string, int>> Read(const Bytes& bytes) {
    vkb::SourceFile file;
    file.OpenBytes(bytes);
    Collector collector;
    vkb::ReadHeifTransforms(file, collector);
    return collector.seen;
}

TEST(HeifTransforms, ThePrimaryItemsInTheirOrder) {
    const Bytes ispe = IsoFullBox("ispe", 0, 0, Bytes(8, 0));
    const Bytes irot3 = IsoBox("irot", {3}), imir1 = IsoBox("imir", {1}), irot1 = IsoBox("irot", {0xFD});
    using Seen = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        Bytes file;
        Seen seen;
    };
    const Case cases[] = {
        {"a turn", Meta(1, {ispe, irot3}, {{1, {1, 2}}}), Seen{{"irot", 3}}},
        {"a mirror, then a turn, as associated", Meta(1, {irot3, ispe, imir1}, {{1, {3, 1}}}),
         Seen{{"imir", 1}, {"irot", 3}}},
        {"reserved bits left out", Meta(1, {irot1}, {{1, {1}}}), Seen{{"irot", 1}}},
        {"another item's", Meta(2, {ispe, irot3}, {{1, {2}}, {2, {1}}}), Seen{}},
        {"an index past the properties", Meta(1, {ispe}, {{1, {1, 9}}}), Seen{}},
        {"no meta box", IsoBox("free", Bytes(20, 0)), Seen{}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.file), c.seen) << c.what;

    // A file cut inside its boxes: nothing.
    Bytes cut = Meta(1, {irot3, imir1}, {{1, {1, 2}}});
    cut.resize(cut.size() - 1);
    EXPECT_TRUE(Read(cut).empty());
}

}  // namespace
