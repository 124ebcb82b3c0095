// Every entry of the sample photographs agrees with an independent Exif
// reader on directory, tag, type, count and value bytes.
#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "walk_support.h"

namespace vkbtest {
namespace {

// One entry as both readers see it.
using Key = std::tuple<uint32_t, uint16_t, uint16_t, uint32_t>;  // directory, tag, type, count
using Entries = std::multimap<Key, Bytes>;

uint32_t KindOfPeerIfd(ExifIfd ifd) {
    switch (ifd) {
        case EXIF_IFD_0:
            return vkb::kIfdTiff;
        case EXIF_IFD_1:
            return vkb::kIfdThumbnail;
        case EXIF_IFD_EXIF:
            return vkb::kIfdExif;
        case EXIF_IFD_GPS:
            return vkb::kIfdGps;
        default:
            return vkb::kIfdInteroperability;
    }
}

Entries PeerEntries(const std::string& path) {
    Entries entries;
    ExifLoader* loader = exif_loader_new();
    exif_loader_write_file(loader, path.c_str());
    const unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &buffer, &size);
    // A TIFF file is a TIFF structure from its first byte: hand it over as
    // the contents of an Exif segment.
    Bytes tiff;
    if (std::filesystem::path(path).extension() == ".tiff") {
        std::ifstream in(path, std::ios::binary);
        tiff = {'E', 'x', 'i', 'f', 0, 0};
        tiff.insert(tiff.end(), std::istreambuf_iterator<char>(in), {});
        buffer = tiff.data();
        size = static_cast<unsigned>(tiff.size());
    }
    ExifData* data = exif_data_new();
    // Keep every entry exactly as stored: no dropping, no repairs.
    exif_data_unset_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, buffer, size);
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        ExifContent* content = data->ifd[ifd];
        for (unsigned i = 0; i < content->count; ++i) {
            const ExifEntry* e = content->entries[i];
            entries.emplace(Key{KindOfPeerIfd(static_cast<ExifIfd>(ifd)), e->tag, e->format, e->components},
                            Bytes(e->data, e->data + e->size));
        }
    }
    exif_data_unref(data);
    exif_loader_unref(loader);
    return entries;
}

Entries OurEntries(const Opened& opened) {
    Entries entries;
    for (size_t d = 0; d < opened.store.directories.size(); ++d) {
        const uint32_t kind = opened.visitor.directories[d].first;
        for (const vkb::Entry& entry : opened.store.directories[d]) {
            const bool big = entry.byteOrder == 0x4D4D;
            const uint16_t tag = big ? __builtin_bswap16(entry.rawTag) : entry.rawTag;
            const uint16_t type = big ? __builtin_bswap16(entry.rawType) : entry.rawType;
            const uint32_t count = big ? __builtin_bswap32(entry.rawCount) : entry.rawCount;
            // The peer consumes the pointer entries while it follows them, and
            // the thumbnail's offset and length while it takes the thumbnail.
            if (vkb::IsPointerTag(tag) && kind != vkb::kIfdThumbnail) continue;
            if (kind == vkb::kIfdThumbnail && (tag == 0x0201 || tag == 0x0202)) continue;
            const size_t size = static_cast<size_t>(vkb::TypeSize(type)) * count;
            Bytes value(entry.rawValue.begin(),
                        entry.rawValue.begin() + std::min(size, entry.rawValue.size()));
            entries.emplace(Key{kind, tag, type, count}, value);
        }
    }
    return entries;
}

TEST(PeerAgreementTest, EveryEntryOfEverySample) {
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        if (item.path().extension() != ".jpg" && item.path().extension() != ".tiff") continue;
        const std::string path = item.path().string();
        SCOPED_TRACE(path);
        vkb::EntryStore store;
        Opened opened;
        opened.result = OpenPath(path, opened.visitor, opened.store);
        ASSERT_EQ(opened.result, 0);
        const Entries ours = OurEntries(opened);
        const Entries peer = PeerEntries(path);
        ASSERT_FALSE(peer.empty());
        EXPECT_EQ(ours.size(), peer.size());
        for (const auto& [key, value] : peer) {
            auto [from, to] = ours.equal_range(key);
            bool found = false;
            for (auto it = from; it != to; ++it) found = found || it->second == value;
            EXPECT_TRUE(found) << "directory 0x" << std::hex << std::get<0>(key) << " tag 0x"
                               << std::get<1>(key) << " type " << std::dec << std::get<2>(key) << " count "
                               << std::get<3>(key);
        }
        ++files;
    }
    EXPECT_GE(files, 10);
}

// The signed and floating-point types, which the samples do not hold: the
// peer reads their values too, and the bytes agree in both byte orders.
TEST(PeerAgreementTest, SignedAndRealTypesInBothByteOrders) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        SCOPED_TRACE(order == Order::kBig ? "MM" : "II");
        TiffBuilder tiff(order);
        Ifd& exif = tiff.NewIfd();
        tiff.Ifd0().SByte(0xC100, {-5, 5}).SByte(0xC101, {-1, -2, -3, -4, -5, -6}).Pointer(0x8769, exif);
        exif.SShort(0xC102, {-2})
            .SShort(0xC103, {-1, 2, -3})
            .Float(0xC104, {1.5f})
            .Float(0xC105, {0.1f, -0.25f})
            .Double(0xC106, {1.0 / 3, -1e300});
        const std::string path = WriteTempFile("types.jpg", WrapInJpeg(tiff.Build()));
        Opened opened;
        opened.result = OpenPath(path, opened.visitor, opened.store);
        ASSERT_EQ(opened.result, 0);
        const Entries ours = OurEntries(opened);
        EXPECT_EQ(ours.size(), 7u);
        EXPECT_EQ(ours, PeerEntries(path));
    }
}

}  // namespace
}  // namespace vkbtest
