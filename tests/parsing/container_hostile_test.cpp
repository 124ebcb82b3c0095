// Every number of a container is hostile: box and chunk sizes, item and
// extent counts, offsets, and compressed payloads that expand without
// bound. Each case ends with a result code, bounded memory and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "container_support.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

// Built on the first call, so kPayload and kWhole can use it while they are initialised
// themselves. It holds two entries, the count a good case expects. "Maker" with its closing zero
// takes 6 bytes, more than the 4 that fit in a directory entry, so its value lies outside the
// entry, while the short fits inside.
const Bytes& Tiff() {
    static const Bytes tiff = [] {
        TiffBuilder builder;
        builder.Ifd0().Ascii(0x010F, "Maker").Short(0x0112, {1});
        return builder.Build();
    }();
    return tiff;
}

// Joins parts in the order given. It copies them all, so the cases that repeat a part very often
// append to one buffer instead.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// --- HEIF, built box by box ---------------------------------------------------

Bytes Ftyp() {
    return IsoBox("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1'});
}

// The id is 4 bytes wide from version 3 on and 2 bytes before. Two zero bytes of protection index
// follow, then the type, then a lone zero that ends an empty item name. With version 2 the content
// is 2 + 2 + 4 + 1 = 9 bytes.
Bytes Infe(uint8_t version, uint32_t id, const std::string& type) {
    Bytes content;
    PutBig(content, id, version >= 3 ? 4 : 2);
    PutBig(content, 0, 2);
    content.insert(content.end(), type.begin(), type.end());
    content.push_back(0);
    return IsoFullBox("infe", version, 0, content);
}

// The count is written as told and not taken from the entries, so a case can claim more items than
// the box holds. Version 0 of the box gives the count 2 bytes, so 0xFFFF is the largest claim.
Bytes Iinf(uint32_t count, const Bytes& entries) {
    Bytes content;
    PutBig(content, count, 2);
    content.insert(content.end(), entries.begin(), entries.end());
    return IsoFullBox("iinf", 0, 0, content);
}

// An item location box of version 1 with 4-byte offsets and lengths and no
// base offset, listing `items` as (id, method, extents of (offset, length)).
struct Item {
    uint32_t id;
    // How the offsets are counted: 0 from the start of the file, 1 from the start of the 'idat'
    // content, 2 within another item.
    uint16_t method;
    std::vector<std::pair<uint64_t, uint64_t>> extents;
};
// A `count` of 0xFFFF means the real number of items, so a case that wants a false count has to
// pick another value, such as 0xFFFE.
Bytes Iloc(const std::vector<Item>& items, uint16_t count = 0xFFFF) {
    // Four field widths, one per half byte: offsets 4, lengths 4, base offset 0, extent index 0.
    // With the last two at 0, the loop below writes neither a base offset nor an index.
    Bytes content = {0x44, 0x00};
    PutBig(content, count == 0xFFFF ? items.size() : count, 2);
    for (const Item& item : items) {
        PutBig(content, item.id, 2);
        PutBig(content, item.method, 2);
        // The data reference index; 0 means the data lies in this same file.
        PutBig(content, 0, 2);
        PutBig(content, item.extents.size(), 2);
        for (const auto& [offset, length] : item.extents) {
            PutBig(content, offset, 4);
            PutBig(content, length, 4);
        }
    }
    return IsoFullBox("iloc", 1, 0, content);
}

// A HEIF file with the Exif item (id 2) in 'idat'.
Bytes HeifInIdat(const Bytes& payload, const Bytes& iinf, const Bytes& iloc) {
    // Method 1 counts offsets from the content of 'idat', so the location box needs no file
    // positions and stays right when boxes are put before 'meta' or its header changes size.
    const Bytes meta = IsoFullBox("meta", 0, 0, Concat({iinf, iloc, IsoBox("idat", payload)}));
    return Concat({Ftyp(), meta, IsoBox("mdat", {})});
}

// Item 1 is the picture and item 2 the Exif, so a reader has to pick by type and not take the
// first item.
Bytes GoodIinf() {
    return Iinf(2, Concat({Infe(2, 1, "hvc1"), Infe(2, 2, "Exif")}));
}

// One extent covers the whole 'idat', so the payload can have any length, even one too short to be
// valid.
Bytes HeifOf(const Bytes& payload) {
    return HeifInIdat(payload, GoodIinf(), Iloc({{2, 1, {{0, payload.size()}}}}));
}

// A box with the 64-bit size form.
Bytes LargeBox(const std::string& type, const Bytes& content, uint64_t size = 0) {
    // A 32-bit size of 1 says that the real size follows the type as 8 bytes, which makes the
    // header 16 bytes instead of 8. An empty box thus has size 16. A nonzero `size` is written in
    // place of the true one and may be false.
    Bytes out;
    PutBig(out, 1, 4);
    out.insert(out.end(), type.begin(), type.end());
    PutBig(out, size ? size : 16 + content.size(), 8);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// The same file with the 4-byte size of the box at `at` replaced.
Bytes WithSize(Bytes file, size_t at, uint32_t size) {
    // Big-endian, highest byte first. `file` is a copy, so the caller's bytes stay as they are;
    // `at` must leave 4 bytes to the end of the file.
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    return file;
}

// --- PNG, JPEG XL --------------------------------------------------------------

Bytes Png(std::initializer_list<Bytes> chunks) {
    // The 13 bytes of a 1 by 1 picture: width, height, then bit depth 8 and four zeros. The given
    // chunks go between IHDR and IEND in their order.
    Bytes ihdr;
    PutBig(ihdr, 1, 4);
    PutBig(ihdr, 1, 4);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    Bytes out = Concat({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PngChunk("IHDR", ihdr)});
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return Concat({out, PngChunk("IEND", {})});
}

Bytes ProfileChunk(const std::string& type, const Bytes& body) {
    const std::string keyword = "Raw profile type exif";
    Bytes data(keyword.begin(), keyword.end());
    // The zero ends the keyword. In zTXt a compression method byte follows it, 0 for deflate,
    // which tEXt does not have; `body` must then be a zlib stream for zTXt and plain text for
    // tEXt.
    data.push_back(0);
    if (type == "zTXt") data.push_back(0);
    return PngChunk(type, Concat({data, body}));
}

Bytes Text(const std::string& s) {
    // Takes the characters without a closing zero, so the result serves as a four-byte type or as
    // the start of a longer body.
    return Bytes(s.begin(), s.end());
}

Bytes Jxl(const Bytes& box) {
    // The signature box comes first, then a codestream box holding just the two-byte codestream
    // marker. The box under test stands last, so it is found only by walking past the picture.
    return Concat(
        {{0, 0, 0, 12, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}, IsoBox("jxlc", {0xFF, 0x0A}), box});
}

Bytes Brob(const std::string& inner, const Bytes& compressed) {
    // The content of a brob box is the four-byte type of the box it stands for, then the Brotli
    // stream of that box's content.
    return IsoBox("brob", Concat({Text(inner), compressed}));
}

Bytes Webp(const Bytes& chunks, uint32_t formSize = 0) {
    Bytes out = Text("RIFF");
    // The form size counts "WEBP" and the chunks but not the 8 bytes of "RIFF" and the size
    // itself: a chunk of 10 bytes gives 14. A `formSize` of 0 stands for the true size.
    PutLittle(out, formSize ? formSize : 4 + chunks.size(), 4);
    return Concat({out, Text("WEBP"), chunks});
}

Bytes WebpChunk(const std::string& type, const Bytes& data, uint32_t size = 0xFFFFFFFF) {
    Bytes out = Text(type);
    // A `size` of 0xFFFFFFFF stands for the true size, so a false one needs another value.
    PutLittle(out, size == 0xFFFFFFFF ? data.size() : size, 4);
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start at even positions. The padding byte is not counted in the size: 3 bytes of
    // data give size 3 and take up 4.
    if (data.size() % 2) out.push_back(0);
    return out;
}

// `make` is a function so that a file is built when its test runs. The inputs of many megabytes
// are then not all in memory at once.
struct HostileCase {
    const char* what;
    std::function<Bytes()> make;
    int32_t expected;
};

// GoogleTest finds this by the type's namespace and prints the description of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.what;
}

class ContainerHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ContainerHostileTest, EndsWithItsResultCode) {
    const HostileCase& c = GetParam();
    const Opened opened = OpenImage(c.make(), "hostile.bin");
    EXPECT_EQ(opened.result, c.expected);
    if (c.expected == 0) {
        // The result code alone would not show that the structure was read; both entries of Tiff()
        // have to be there.
        EXPECT_EQ(opened.store.EntryCount(), 2);
    } else {
        // A refused file may have left entries behind before the failure, but not more than the
        // structure holds.
        EXPECT_LE(opened.store.EntryCount(), 2);
    }
}

// The form that HEIF items and JPEG XL Exif boxes use: a 4-byte big-endian offset to the TIFF
// header, counted from behind the offset itself, then the data. PNG, WebP and CR3 take the bare
// structure.
const Bytes kPayload = OffsetPrefixed(Tiff());

// Most cases take the good file of the first one and change a single thing, so the result can be
// put down to that change. VKB_E_NOT_EXIF means that no usable payload was reached;
// VKB_E_BAD_TIFF_HEADER means that one was found, but no valid TIFF header where it should be.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ContainerHostileTest,
    ::testing::Values(
        HostileCase{"the HEIF of these cases, as it should be", [] { return HeifOf(kPayload); }, 0},
        HostileCase{"'meta' larger than the file",
                    [] { return WithSize(HeifOf(kPayload), Ftyp().size(), 0x7FFFFFFF); }, VKB_E_NOT_EXIF},
        HostileCase{"'meta' smaller than its header",
                    [] { return WithSize(HeifOf(kPayload), Ftyp().size(), 4); }, VKB_E_NOT_EXIF},
        HostileCase{"'meta' of size 0 runs to the end of the file",
                    [] { return WithSize(HeifOf(kPayload), Ftyp().size(), 0); }, 0},
        HostileCase{"'meta' in the 64-bit size form",
                    [] {
                        const Bytes meta =
                            IsoFullBox("meta", 0, 0,
                                       Concat({GoodIinf(), Iloc({{2, 1, {{0, kPayload.size()}}}}),
                                               IsoBox("idat", kPayload)}));
                        // Drops the 8-byte header of the ordinary form and keeps the version and
                        // flags, which belong to the content. LargeBox then puts its 16-byte
                        // header in front.
                        return Concat({Ftyp(), LargeBox("meta", Bytes(meta.begin() + 8, meta.end()))});
                    },
                    0},
        HostileCase{"a 64-bit size of 2^63 before 'meta'",
                    [] {
                        // 2^63 is the smallest size that turns negative in a signed 64-bit number.
                        // A walk that added it to its position unchecked could step backwards. The
                        // good file behind the box must not be reached.
                        return Concat({Ftyp(), LargeBox("free", {}, 1ull << 63), HeifOf(kPayload)});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a 64-bit size cut off by the end of the file",
                    [] {
                        // The size of 1 promises 8 bytes of size after the type, but the file ends
                        // after two of them.
                        return Concat({Ftyp(), Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0}});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"'iinf' larger than 'meta'",
                    [] {
                        Bytes iinf = GoodIinf();
                        // The size field is at the start of the box. 0x10000 is 65536 bytes, far
                        // more than the small 'meta' around it has.
                        iinf = WithSize(iinf, 0, 0x10000);
                        return HeifInIdat(kPayload, iinf, Iloc({{2, 1, {{0, kPayload.size()}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{
            "a thousand boxes before 'meta'",
            [] {
                Bytes file = Ftyp();
                // 1000 empty boxes of 8 bytes are 8000 bytes in front of 'meta'. This many must
                // still be walked; the next case has a number that must not be.
                for (int i = 0; i < 1000; ++i) file = Concat({file, IsoBox("free", {})});
                const Bytes heif = HeifOf(kPayload);
                // Leaves out the 'ftyp' of the good file, since `file` already starts with one.
                return Concat({file, Bytes(heif.begin() + static_cast<long>(Ftyp().size()), heif.end())});
            },
            0},
        HostileCase{"a million empty boxes before 'meta'",
                    [] {
                        Bytes file = Ftyp();
                        const Bytes empty = IsoBox("free", {});
                        // Appends in place, because Concat would copy up to 8 MB on each of the
                        // million rounds. The good 'meta' is still there at the end, so the result
                        // shows that the walk stops short of it.
                        for (int i = 0; i < 1000000; ++i) file.insert(file.end(), empty.begin(), empty.end());
                        return Concat({file, HeifOf(kPayload)});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"'meta' nested a hundred thousand boxes deep",
                    [] {
                        Bytes inner = HeifOf(kPayload);
                        inner.erase(inner.begin(), inner.begin() + static_cast<long>(Ftyp().size()));
                        constexpr size_t depth = 100000;
                        Bytes wrapped;
                        wrapped.reserve(8 * depth + inner.size());
                        for (size_t i = 0; i < depth; ++i) {
                            // Each box spans the rest of the file, so the sizes fall by 8 from one
                            // level to the next: the first has 800000 bytes plus the inner part,
                            // the last 8 plus the inner part. The nesting is thus well formed, and
                            // a walk that steps over the unknown outer box lands exactly on the
                            // end of the file.
                            PutBig(wrapped, 8 * (depth - i) + inner.size(), 4);
                            wrapped.insert(wrapped.end(), {'d', 'e', 'e', 'p'});
                        }
                        wrapped.insert(wrapped.end(), inner.begin(), inner.end());
                        return Concat({Ftyp(), wrapped});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an item count of 2^16 - 1 over two entries",
                    [] {
                        // Reading has to end with the box and not with the count. The Exif item is
                        // among the two real entries, so the file still opens.
                        return HeifInIdat(kPayload,
                                          Iinf(0xFFFF, Concat({Infe(2, 1, "hvc1"), Infe(2, 2, "Exif")})),
                                          Iloc({{2, 1, {{0, kPayload.size()}}}}));
                    },
                    0},
        HostileCase{
            "a hundred thousand items, none of them Exif",
            [] {
                Bytes entries;
                const Bytes infe = Infe(2, 1, "hvc1");
                // Each entry takes 21 bytes, 8 of box header, 4 of version and flags and 9 of
                // content, so the box grows to 2.1 million bytes. The count below is the largest
                // its 2 bytes can say, less than the number of entries present.
                for (int i = 0; i < 100000; ++i) entries.insert(entries.end(), infe.begin(), infe.end());
                return HeifInIdat(kPayload, Iinf(0xFFFF, entries), Iloc({{2, 1, {{0, kPayload.size()}}}}));
            },
            VKB_E_NOT_EXIF},
        HostileCase{"item entries of version 1 have no type",
                    [] {
                        // In version 1 the protection index is followed by the item's name, so
                        // these letters are a name and must not be taken for the type.
                        return HeifInIdat(kPayload, Iinf(1, Infe(1, 2, "Exif")),
                                          Iloc({{2, 1, {{0, kPayload.size()}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an item location count past the box",
                    [] {
                        // The count says 65534 items where one is present, so reading them has to
                        // stop at the end of the box. 0xFFFF would not do here, since Iloc takes
                        // it for the true count.
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{1, 0, {{0, 1}}}}, 0xFFFE));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"the Exif item has no location",
                    [] {
                        // The location box is valid but lists item 1 alone, and the picture's
                        // location must not be used for item 2.
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{1, 0, {{0, 1}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"65535 extents of zero width, then the Exif item",
                    [] {
                        Bytes content = {0x00, 0x00, 0, 2};  // offsets, lengths and bases of no width
                        // Item 1 with method 0 and 65535 extents. With all widths 0 these extents
                        // take up no bytes, so the end of the box does not limit a loop over them,
                        // and item 2 begins right behind the count.
                        content.insert(content.end(), {0, 1, 0, 0, 0, 0, 0xFF, 0xFF});
                        PutBig(content, 2, 2);
                        content.insert(content.end(), {0, 1, 0, 0, 0, 1});
                        return HeifInIdat(kPayload, GoodIinf(), IsoFullBox("iloc", 1, 0, content));
                    },
                    0},  // the Exif item's one extent of no length: the whole 'idat'
        HostileCase{"more extents than the Exif item may have",
                    [] {
                        // Each extent is the first byte of 'idat', valid by itself, so the number
                        // of extents is what gets the item refused. Joined, they would make 65
                        // equal bytes and end as a bad TIFF header instead.
                        std::vector<std::pair<uint64_t, uint64_t>> extents(65, {0, 1});
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{2, 1, extents}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an extent past the end of 'idat'",
                    [] {
                        // A single byte too many. The item is refused whole, not cut to what
                        // 'idat' has.
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{2, 1, {{0, kPayload.size() + 1}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an extent offset of 2^32 - 1",
                    [] {
                        // Method 0 counts from the start of the file. The extent ends at 2^32 +
                        // 15, which in 32-bit arithmetic would wrap to 15 and seem to lie inside
                        // the file.
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{2, 0, {{0xFFFFFFFF, 16}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"base offset and extent offset that wrap past 2^64",
                    [] {
                        Bytes content = {0x44, 0x80};  // 4-byte offsets and lengths, 8-byte base
                        PutBig(content, 1, 2);
                        content.insert(content.end(), {0, 2, 0, 0, 0, 0});
                        // The base is 2^64 - 1. Adding the extent offset 64 wraps to 63, and with
                        // the length 16 the end would be 79, inside this file. A check made after
                        // the addition would let it through.
                        PutBig(content, ~0ull, 8);
                        content.insert(content.end(), {0, 1});
                        PutBig(content, 64, 4);
                        PutBig(content, 16, 4);
                        return HeifInIdat(kPayload, GoodIinf(), IsoFullBox("iloc", 1, 0, content));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"field widths of 2 bytes",
                    [] {
                        Bytes iloc = Iloc({{2, 1, {{0, kPayload.size()}}}});
                        // Byte 12 is the first of the content, after 8 bytes of box header and 4
                        // of version and flags. Widths of 0, 4 and 8 are the ones the format
                        // allows.
                        iloc[12] = 0x22;
                        return HeifInIdat(kPayload, GoodIinf(), iloc);
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an item location box of version 3",
                    [] {
                        Bytes iloc = Iloc({{2, 1, {{0, kPayload.size()}}}});
                        // Byte 8, right behind the size and type, is the version. The format has
                        // versions 0 to 2, so the layout of the rest is unknown for 3.
                        iloc[8] = 3;
                        return HeifInIdat(kPayload, GoodIinf(), iloc);
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{
            "construction method 1 without 'idat'",
            [] {
                // The location is well formed, but it counts from an 'idat' that 'meta' does not
                // contain.
                const Bytes meta = IsoFullBox("meta", 0, 0, Concat({GoodIinf(), Iloc({{2, 1, {{0, 8}}}})}));
                return Concat({Ftyp(), meta});
            },
            VKB_E_NOT_EXIF},
        HostileCase{"construction method 2",
                    [] {
                        // The extent lies within 'idat', so the method alone decides the result.
                        return HeifInIdat(kPayload, GoodIinf(), Iloc({{2, 2, {{0, 8}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an item location box of more than 2 MiB",
                    [] {
                        // Version 2, 8-byte offsets and lengths: the Exif item
                        // first, then a hundred thousand others.
                        Bytes content = {0x88, 0x00};
                        // Version 2 writes the count and the ids in 4 bytes. An item then takes 4
                        // + 2 + 2 + 2 + 8 + 8 = 26 bytes, and 100001 of them 2600026, above the
                        // 2097152 of 2 MiB.
                        PutBig(content, 100001, 4);
                        auto item = [&content](uint32_t id, uint16_t method, uint64_t length) {
                            PutBig(content, id, 4);
                            PutBig(content, method, 2);
                            PutBig(content, 0, 2);
                            PutBig(content, 1, 2);
                            PutBig(content, 0, 8);
                            PutBig(content, length, 8);
                        };
                        // The Exif item stands first and has a good location, so the refusal comes
                        // from the size of the box and not from an item that could not be found.
                        item(2, 1, kPayload.size());
                        for (uint32_t id = 3; id < 100003; ++id) item(id, 0, 1);
                        return HeifInIdat(kPayload, GoodIinf(), IsoFullBox("iloc", 2, 0, content));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"two extents of more than 1 MiB together",
                    [] {
                        const Bytes big = Concat({kPayload, Bytes(1100000, 0)});
                        // Each extent is below 1 MiB by itself, 600000 bytes and a little over
                        // 500000. Their sum of more than 1100000 is above 1048576, so the limit
                        // has to hold for the total.
                        return HeifInIdat(big, GoodIinf(),
                                          Iloc({{2, 1, {{0, 600000}, {600000, big.size() - 600000}}}}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"the payload's TIFF offset points past the payload",
                    [] {
                        Bytes payload = kPayload;
                        // The highest byte of the big-endian offset, which now is more than 2
                        // billion. The item itself was found, hence the header error.
                        payload[0] = 0x7F;
                        return HeifOf(payload);
                    },
                    VKB_E_BAD_TIFF_HEADER},
        HostileCase{"a payload of 3 bytes",
                    [] {
                        // Too short for even the 4-byte offset. The item counts as found all the
                        // same.
                        return HeifOf({0, 0, 0});
                    },
                    VKB_E_BAD_TIFF_HEADER},
        HostileCase{"a payload whose offset leads to no TIFF header",
                    [] {
                        Bytes payload = OffsetPrefixed(Tiff(), 2);
                        // The lowest byte of the offset. The structure starts 2 bytes behind the
                        // prefix, so an offset of 6 lands 4 bytes into it, past its byte order
                        // mark.
                        payload[3] = 6;  // says 6, holds 2
                        return HeifOf(payload);
                    },
                    VKB_E_BAD_TIFF_HEADER},
        HostileCase{"a CR3 whose Canon box has another user type",
                    [] {
                        Bytes file = WrapInCr3({{"CMT1", Tiff()}});
                        // The first four bytes of the user type that marks Canon's box. Changing
                        // one of them leaves a well-formed box of an unknown kind, whose content
                        // must not be looked at.
                        const Bytes start = {0x85, 0xC0, 0xB6, 0x87};
                        const auto at = std::search(file.begin(), file.end(), start.begin(), start.end());
                        *at = 0x86;
                        return file;
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a CR3 whose CMT1 box is larger than its parent",
                    [] {
                        Bytes file = WrapInCr3({{"CMT1", Tiff()}});
                        const Bytes type = Text("CMT1");
                        const auto at = std::search(file.begin(), file.end(), type.begin(), type.end());
                        // The size field is the 4 bytes in front of the type. 0x100000 is 1 MiB,
                        // more than the parent box has.
                        return WithSize(file, static_cast<size_t>(at - file.begin()) - 4, 0x100000);
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a CR3 whose CMT1 holds no TIFF header",
                    [] {
                        return WrapInCr3({{"CMT1", Text("not a TIFF header")}});
                    },
                    VKB_E_BAD_TIFF_HEADER}));

// The same scheme for PNG, WebP and JPEG XL, with a good file of each format ahead of its broken
// ones.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ContainerHostileTest,
    ::testing::Values(
        HostileCase{"the PNG of these cases, as it should be", [] { return Png({PngChunk("eXIf", Tiff())}); },
                    0},
        HostileCase{"eXIf behind the image data",
                    [] {
                        // The walk must not stop at the image data, since eXIf may come after it.
                        return Png({PngChunk("IDAT", {1, 2}), PngChunk("eXIf", Tiff())});
                    },
                    0},
        HostileCase{"a chunk length of 2^31",
                    [] {
                        Bytes chunk = PngChunk("tEXt", {});
                        // The length is big-endian and was 0, so this makes it 0x80000000, one
                        // more than PNG allows. The good eXIf behind it must not be reached.
                        chunk[0] = 0x80;
                        return Png({chunk, PngChunk("eXIf", Tiff())});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a chunk length past the end of the file",
                    [] {
                        Bytes png = Png({PngChunk("eXIf", Tiff())});
                        // IEND takes 12 of the 20 bytes. The other 8 are the checksum of eXIf and
                        // the last 4 bytes of its data, so its length runs past the end of the
                        // file.
                        png.resize(png.size() - 20);
                        return png;
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a hundred thousand chunks before eXIf",
                    [] {
                        Bytes chunks;
                        const Bytes empty = PngChunk("tEXt", {});
                        // 100000 empty chunks of 12 bytes are 1.2 MB. As with the boxes, a good
                        // eXIf follows, and the walk has to give up before it.
                        for (int i = 0; i < 100000; ++i)
                            chunks.insert(chunks.end(), empty.begin(), empty.end());
                        return Png({chunks, PngChunk("eXIf", Tiff())});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"eXIf holding no TIFF header",
                    [] {
                        // The byte order mark is valid, but 43 is the number of BigTIFF where a
                        // classic TIFF header has 42.
                        return Png({PngChunk("eXIf", {'M', 'M', 0, 43, 0, 0, 0, 8})});
                    },
                    VKB_E_BAD_TIFF_HEADER},
        HostileCase{"a zTXt profile that inflates to 64 MiB",
                    [] {
                        Bytes text = Text("\nexif\n 1000\n");
                        // The profile claims 1000 bytes, for which 2000 hex digits would do. The
                        // digits that fill it up to 64 MiB are there to make the inflated text far
                        // larger than the chunk.
                        text.resize(64u << 20, '0');
                        return Png({ProfileChunk("zTXt", ZlibCompress(text))});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a zTXt profile whose stream is broken",
                    [] {
                        Bytes stream = ZlibCompress(HexProfile(Concat({Text("Exif"), {0, 0}, Tiff()})));
                        // Starts at 2 to keep the two-byte zlib header, so the stream is accepted
                        // at first and fails while it is being inflated.
                        for (size_t i = 2; i < stream.size(); ++i) stream[i] ^= 0x5A;
                        return Png({ProfileChunk("zTXt", stream)});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a zTXt profile cut short",
                    [] {
                        Bytes stream = ZlibCompress(HexProfile(Concat({Text("Exif"), {0, 0}, Tiff()})));
                        // The first half is valid, so the inflater reports no wrong data; it runs
                        // out of input before the end of the stream.
                        stream.resize(stream.size() / 2);
                        return Png({ProfileChunk("zTXt", stream)});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a profile counting more bytes than its digits",
                    [] { return Png({ProfileChunk("tEXt", Text("\nexif\n 40\n4949"))}); }, VKB_E_NOT_EXIF},
        HostileCase{"a profile counting 2^40 bytes",
                    [] { return Png({ProfileChunk("tEXt", Text("\nexif\n 1099511627776\n4949"))}); },
                    VKB_E_NOT_EXIF},
        HostileCase{"a profile with a letter that is no hex digit",
                    [] { return Png({ProfileChunk("tEXt", Text("\nexif\n 2\n49g9"))}); }, VKB_E_NOT_EXIF},
        HostileCase{"a profile without a count", [] { return Png({ProfileChunk("tEXt", Text("\nexif\n"))}); },
                    VKB_E_NOT_EXIF},
        HostileCase{"a tEXt profile of 3 MiB",
                    [] {
                        Bytes text = Text("\nexif\n 1000\n");
                        // tEXt is not compressed, so here the chunk itself is 3 MiB, again with
                        // far more digits than the count asks for.
                        text.resize(3u << 20, '0');
                        return Png({ProfileChunk("tEXt", text)});
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"the WebP of these cases, as it should be",
                    [] { return Webp(WebpChunk("EXIF", Tiff())); }, 0},
        HostileCase{"EXIF behind a chunk of odd size",
                    [] {
                        // ICCP has 3 bytes and one of padding. A walk that went on by the size
                        // alone would read the next header one byte early and miss EXIF.
                        return Webp(Concat({WebpChunk("ICCP", {1, 2, 3}), WebpChunk("EXIF", Tiff())}));
                    },
                    0},
        HostileCase{"a form size of 2^32 - 1 over a short file",
                    [] { return Webp(WebpChunk("EXIF", Tiff()), 0xFFFFFFFF); }, 0},
        HostileCase{"a form that ends before its EXIF chunk",
                    [] {
                        // 14 is 4 for "WEBP" and 10 for the VP8L chunk, so the form ends exactly
                        // where the EXIF chunk starts. That chunk is in the file but not in the
                        // form.
                        return Webp(Concat({WebpChunk("VP8L", {1, 2}), WebpChunk("EXIF", Tiff())}), 14);
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{
            "a chunk size past the end of the form",
            [] {
                // The chunk's data starts at byte 20. In 32-bit arithmetic 20 + 0xFFFFFFF0 wraps
                // to 4, back inside the file, and a walk could go round without end.
                return Webp(Concat({WebpChunk("VP8L", {1, 2}, 0xFFFFFFF0), WebpChunk("EXIF", Tiff())}));
            },
            VKB_E_NOT_EXIF},
        HostileCase{"the JPEG XL of these cases, as it should be",
                    [] { return Jxl(IsoBox("Exif", kPayload)); }, 0},
        HostileCase{"a brob box that expands to 64 MiB",
                    [] {
                        // The good payload stands at the front of the expanded data, yet the box
                        // is refused as a whole and not read up to some limit.
                        return Jxl(Brob("Exif", BrotliCompress(Concat({kPayload, Bytes(64u << 20, 0)}), 1)));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a brob box whose stream is broken",
                    [] {
                        Bytes stream = BrotliCompress(kPayload);
                        // Brotli has no signature to keep intact, so the whole stream is changed,
                        // from the first byte on.
                        for (uint8_t& b : stream) b ^= 0xA5;
                        return Jxl(Brob("Exif", stream));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a brob box cut short",
                    [] {
                        Bytes stream = BrotliCompress(kPayload);
                        stream.resize(stream.size() / 2);
                        return Jxl(Brob("Exif", stream));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"a brob box of XMP only", [] { return Jxl(Brob("xml ", BrotliCompress(Text("<x/>")))); },
                    VKB_E_NOT_EXIF},
        HostileCase{"a brob box of 3 bytes",
                    [] {
                        // One byte short of the inner type, so there is no telling what the box
                        // stands for.
                        return Jxl(IsoBox("brob", {'E', 'x', 'i'}));
                    },
                    VKB_E_NOT_EXIF},
        HostileCase{"an Exif box whose offset points past it",
                    [] {
                        // The offset is 0x100 = 256, while 4 bytes follow it. The TIFF mark right
                        // behind the offset must not be used in its place.
                        return Jxl(IsoBox("Exif", {0, 0, 1, 0, 'I', 'I', 42, 0}));
                    },
                    VKB_E_BAD_TIFF_HEADER},
        HostileCase{"a bare codestream", [] { return Bytes{0xFF, 0x0A, 0xFA, 0x1F, 0, 0, 0, 0}; },
                    VKB_E_NOT_EXIF}));

// --- Payloads read within their chunk or box --------------------------------
//
// Each container holds the whole TIFF structure, but the chunk, box or item
// that holds it declares less: only what it declares is its payload, and the
// walk reads none of the bytes after it, where a structure would otherwise
// go on as if nothing had ended.

// A chunk header: the type, then the little-endian size (RIFF).
Bytes RiffChunkHeader(const std::string& type, uint32_t size) {
    // Writes the header without data or padding, so that the declared size need not match the
    // bytes a caller puts behind it.
    Bytes out = Text(type);
    PutLittle(out, size, 4);
    return out;
}

// A box or PNG chunk header: the big-endian size, then the type.
Bytes BigSizedHeader(const std::string& type, uint32_t size) {
    Bytes out;
    PutBig(out, size, 4);
    return Concat({out, Text(type)});
}

Bytes WebpDeclaring(uint32_t size) {
    // Webp counts the whole structure in the form size, so the chunk's own size is the one bound
    // that is too small.
    return Webp(Concat({RiffChunkHeader("EXIF", size), Tiff()}));
}

// A JPEG whose APP1 segment declares the identifier and `tiffBytes` of its
// TIFF structure, the rest of the structure lying behind it all the same.
Bytes JpegDeclaring(uint32_t tiffBytes) {
    Bytes file = WrapInJpeg(Tiff());
    // A segment's length counts its own 2 bytes, the 6 of the identifier and the data, but not the
    // marker. For the 8-byte TIFF header alone that is 16. It is stored big-endian at bytes 4 and
    // 5, behind the start-of-image and APP1 markers.
    const uint32_t length = 2 + 6 + tiffBytes;
    file[4] = static_cast<uint8_t>(length >> 8);
    file[5] = static_cast<uint8_t>(length);
    return file;
}

Bytes PngDeclaring(uint32_t length) {
    // A PNG length counts the data alone. The four zeros stand in the place of the checksum, so
    // the cases that open depend on its value not being compared.
    return Png({Concat({BigSizedHeader("eXIf", length), Tiff(), Bytes(4, 0)})});
}

Bytes JxlDeclaring(uint32_t contentSize) {
    // Unlike a PNG length, a box size includes its 8-byte header. `contentSize` counts the offset
    // prefix and identifier too: 4 + 6 + 8 reaches to the end of the TIFF header and gives a box
    // size of 26.
    return Jxl(Concat({BigSizedHeader("Exif", 8 + contentSize), kPayload}));
}

Bytes HeifDeclaring(uint64_t length) {
    // The extent's length does the declaring here, while 'idat' keeps the full payload, so the
    // bytes behind the extent are there to be read by mistake.
    return HeifInIdat(kPayload, GoodIinf(), Iloc({{2, 1, {{0, length}}}}));
}

Bytes Cr3Declaring(uint32_t contentSize) {
    Bytes file = WrapInCr3({{"CMT1", Tiff()}});
    const auto type = std::search(file.begin(), file.end(), std::begin("CMT1"), std::end("CMT1") - 1);
    // Shrinks the CMT1 box alone; the boxes around it keep their sizes and still span the whole
    // structure. A content of 7 bytes gives a box size of 15.
    return WithSize(file, static_cast<size_t>(type - file.begin()) - 4, 8 + contentSize);
}

// An offset-prefixed payload whose offset puts the TIFF header `fromEnd`
// bytes before the payload's end.
Bytes PrefixedNearEnd(uint32_t fromEnd) {
    Bytes payload;
    // The offset counts from behind its own 4 bytes, so the end of the payload is at offset
    // Tiff().size(). With `fromEnd` 2 the header would start with 2 bytes left, where it needs 8.
    // `fromEnd` must not exceed the size of the structure.
    PutBig(payload, Tiff().size() - fromEnd, 4);
    return Concat({payload, Tiff()});
}

struct BoundCase {
    const char* what;
    std::function<Bytes()> make;
    int32_t expected;
    // The exact number of entries to expect, 0 or 1 where the payload is cut.
    size_t entries;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.what;
}

class PayloadBoundsTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PayloadBoundsTest, NothingPastThePayloadIsRead) {
    const BoundCase& c = GetParam();
    const Opened opened = OpenImage(c.make(), "bounded.bin");
    EXPECT_EQ(opened.result, c.expected);
    // Compared exactly, because the bytes past the payload are valid: a read beyond the bound
    // would not fail but show up as an extra entry.
    EXPECT_EQ(opened.store.EntryCount(), c.entries);
}

// The size of the bare structure, without offset prefix or identifier; the cases add those where
// their container has them.
const uint32_t kWhole = static_cast<uint32_t>(Tiff().size());

// The same steps for several containers: whole, too short for the 8-byte TIFF header, the header
// alone, and a cut directory. For the last, 8 + 2 + 12 = 22 bytes hold the header, the entry count
// and one entry of 12 bytes, so one of the two entries is read. A payload too short for the header
// is an error, but a directory beyond its end is not.
INSTANTIATE_TEST_SUITE_P(
    Payloads, PayloadBoundsTest,
    ::testing::Values(
        // The payloads declared whole: the structure is read.
        BoundCase{"a WebP EXIF chunk declared whole", [] { return WebpDeclaring(kWhole); }, 0, 2},
        BoundCase{"a PNG eXIf chunk declared whole", [] { return PngDeclaring(kWhole); }, 0, 2},
        BoundCase{"a JPEG APP1 segment declared whole", [] { return JpegDeclaring(kWhole); }, 0, 2},
        BoundCase{"a JPEG XL Exif box declared whole", [] { return JxlDeclaring(4 + kWhole); }, 0, 2},
        BoundCase{"a HEIF Exif item declared whole", [] { return HeifDeclaring(4 + kWhole); }, 0, 2},
        BoundCase{"a CR3 CMT1 box declared whole", [] { return Cr3Declaring(kWhole); }, 0, 2},
        // Nothing declared: no TIFF header fits.
        BoundCase{"a WebP EXIF chunk of 0 bytes", [] { return WebpDeclaring(0); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a PNG eXIf chunk of 0 bytes", [] { return PngDeclaring(0); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a WebP EXIF chunk of 7 bytes", [] { return WebpDeclaring(7); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a CR3 CMT1 box of 7 bytes", [] { return Cr3Declaring(7); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a JPEG APP1 segment of its identifier alone", [] { return JpegDeclaring(0); },
                  VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a JPEG APP1 segment of 7 bytes", [] { return JpegDeclaring(7); }, VKB_E_BAD_TIFF_HEADER,
                  0},
        // The JPEG identifier's offset prefix, the identifier and half the
        // TIFF header.
        BoundCase{"a JPEG XL Exif box cut inside its TIFF header", [] { return JxlDeclaring(4 + 6 + 4); },
                  VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a HEIF Exif item cut inside its TIFF header", [] { return HeifDeclaring(4 + 6 + 4); },
                  VKB_E_BAD_TIFF_HEADER, 0},
        // The TIFF header alone: its first directory lies past the payload,
        // read as nothing, as one past the end of a file is.
        BoundCase{"a WebP EXIF chunk of the header alone", [] { return WebpDeclaring(8); }, 0, 0},
        BoundCase{"a PNG eXIf chunk of the header alone", [] { return PngDeclaring(8); }, 0, 0},
        BoundCase{"a JPEG XL Exif box of the header alone", [] { return JxlDeclaring(4 + 6 + 8); }, 0, 0},
        BoundCase{"a HEIF Exif item of the header alone", [] { return HeifDeclaring(4 + 6 + 8); }, 0, 0},
        BoundCase{"a CR3 CMT1 box of the header alone", [] { return Cr3Declaring(8); }, 0, 0},
        BoundCase{"a JPEG APP1 segment of the header alone", [] { return JpegDeclaring(8); }, 0, 0},
        // The header and part of the directory: its entries are cut.
        BoundCase{"a WebP EXIF chunk cut inside its directory", [] { return WebpDeclaring(8 + 2 + 12); }, 0,
                  1},
        BoundCase{"a JPEG APP1 segment cut inside its directory", [] { return JpegDeclaring(8 + 2 + 12); }, 0,
                  1},
        // An offset prefix that leads to a TIFF header the payload cannot
        // hold: Exif found, its TIFF header not valid.
        BoundCase{"a JPEG XL Exif box whose header starts 2 bytes before its end",
                  [] { return Jxl(IsoBox("Exif", PrefixedNearEnd(2))); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a JPEG XL Exif box whose header ends with it",
                  [] {
                      // Offset 0 puts the header right behind the prefix. It fills the box exactly
                      // and names byte 8, its own end, as the place of the first directory, so the
                      // file opens with no entries.
                      return Jxl(IsoBox("Exif", {0, 0, 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}));
                  },
                  0, 0},
        BoundCase{"a HEIF Exif item whose header starts 2 bytes before its end",
                  [] { return HeifOf(PrefixedNearEnd(2)); }, VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{
            "a HEIF Exif item in two extents whose header starts 2 bytes before its end",
            [] {
                const Bytes payload = PrefixedNearEnd(2);
                // The first extent has the 4 bytes of the prefix and 6 of the structure, the
                // second the rest. The payload has to be joined from two pieces, and the bound is
                // the end of the joined bytes.
                return HeifInIdat(payload, GoodIinf(), Iloc({{2, 1, {{0, 10}, {10, payload.size() - 10}}}}));
            },
            VKB_E_BAD_TIFF_HEADER, 0},
        BoundCase{"a compressed JPEG XL Exif box whose header starts 2 bytes before its end",
                  [] { return Jxl(Brob("Exif", BrotliCompress(PrefixedNearEnd(2)))); }, VKB_E_BAD_TIFF_HEADER,
                  0}));

}  // namespace
}  // namespace vkbtest
