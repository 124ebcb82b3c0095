/*
 * Builds image files in memory for the tests: a TIFF structure first, then JPEG, HEIF, CR3, PNG,
 * WebP or JPEG XL containers around such bytes. Directory entries are encoded in the builder's
 * byte order as they are added, but nothing is placed until Build, which takes the offsets from
 * Lay and writes in the same sequence. Links to directories and blobs are therefore kept as
 * indexes until then. The wrappers take finished bytes and write their own size fields, big-endian
 * except in WebP. Files that must exist on disk go to one folder per process, made on first use.
 */
#include "tiff_builder.h"

#include <brotli/encode.h>
#include <jpeglib.h>
#include <zlib.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vkbtest {

namespace {

constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSByte = 6, kUndefined = 7,
                   kSShort = 8, kSLong = 9, kSRational = 10, kFloat = 11, kDouble = 12;

// The 4-byte field holds the value itself when it fits, as TIFF readers expect.
bool FitsInField(const Bytes& value) {
    // Counts encoded bytes, not values: two SHORTs take 4 bytes and stay in the entry, three take
    // 6 and move out of it. Lay and Build both ask here, which keeps their offsets in agreement.
    return value.size() <= 4;
}

}  // namespace

// ---- Ifd -------------------------------------------------------------------

Ifd& Ifd::Add(Item item) {
    // Entries are written in the order they were added; nothing sorts them by tag.
    items_.push_back(std::move(item));
    return *this;
}

// The bytes must already be in the file's order. The count is in values of the type, so two SHORTs
// come with count 2 and 4 bytes; nothing here checks that the two agree.
Ifd& Ifd::Typed(uint16_t tag, uint16_t type, uint32_t count, const Bytes& valueBytes) {
    Item item;
    item.tag = tag;
    item.type = type;
    item.count = count;
    item.value = valueBytes;
    return Add(std::move(item));
}

Ifd& Ifd::Byte(uint16_t tag, const Bytes& values) {
    return Typed(tag, kByte, static_cast<uint32_t>(values.size()), values);
}

Ifd& Ifd::Ascii(uint16_t tag, const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    // The NUL is part of the count, as TIFF requires: "abc" has count 4 and still fits in the
    // entry.
    bytes.push_back(0);
    return Typed(tag, kAscii, static_cast<uint32_t>(bytes.size()), bytes);
}

// Adds no NUL, so a test can store text that is unterminated or has zeros inside.
Ifd& Ifd::AsciiRaw(uint16_t tag, const Bytes& bytes) {
    return Typed(tag, kAscii, static_cast<uint32_t>(bytes.size()), bytes);
}

Ifd& Ifd::Undefined(uint16_t tag, const Bytes& bytes) {
    return Typed(tag, kUndefined, static_cast<uint32_t>(bytes.size()), bytes);
}

Ifd& Ifd::Short(uint16_t tag, const std::vector<uint16_t>& values) {
    Bytes bytes;
    // Each value is ordered on its own: {1, 2} becomes 00 01 00 02 in an MM file and 01 00 02 00
    // in an II file.
    for (uint16_t v : values) owner_->Put16(bytes, v);
    return Typed(tag, kShort, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Long(uint16_t tag, const std::vector<uint32_t>& values) {
    Bytes bytes;
    for (uint32_t v : values) owner_->Put32(bytes, v);
    return Typed(tag, kLong, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::SLong(uint16_t tag, const std::vector<int32_t>& values) {
    Bytes bytes;
    // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
    for (int32_t v : values) owner_->Put32(bytes, static_cast<uint32_t>(v));
    return Typed(tag, kSLong, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Rational(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
    Bytes bytes;
    // The numerator comes first in either byte order; only the bytes within each number are
    // swapped. A pair is one value of 8 bytes, so even a single one lies outside its entry.
    for (auto [n, d] : values) {
        owner_->Put32(bytes, n);
        owner_->Put32(bytes, d);
    }
    return Typed(tag, kRational, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::SRational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values) {
    Bytes bytes;
    for (auto [n, d] : values) {
        owner_->Put32(bytes, static_cast<uint32_t>(n));
        owner_->Put32(bytes, static_cast<uint32_t>(d));
    }
    return Typed(tag, kSRational, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::SByte(uint16_t tag, const std::vector<int8_t>& values) {
    // Converting to unsigned bytes keeps the bits: -5 becomes FB. Single bytes need no ordering.
    const Bytes bytes(values.begin(), values.end());
    return Typed(tag, kSByte, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::SShort(uint16_t tag, const std::vector<int16_t>& values) {
    Bytes bytes;
    for (int16_t v : values) owner_->Put16(bytes, static_cast<uint16_t>(v));
    return Typed(tag, kSShort, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Float(uint16_t tag, const std::vector<float>& values) {
    Bytes bytes;
    // Stores the bit pattern rather than the number converted to an integer: 1.5 is written as
    // 3FC00000, and a NaN keeps its bits.
    for (float v : values) owner_->Put32(bytes, std::bit_cast<uint32_t>(v));
    return Typed(tag, kFloat, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Double(uint16_t tag, const std::vector<double>& values) {
    Bytes bytes;
    for (double v : values) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        const auto high = static_cast<uint32_t>(bits >> 32), low = static_cast<uint32_t>(bits);
        // Put32 orders the bytes within one half only, so the halves must be ordered here. 1.5 is
        // 3FF80000 00000000: MM starts with 3F F8, while II ends with F8 3F.
        const bool big = owner_->order() == Order::kBig;
        owner_->Put32(bytes, big ? high : low);
        owner_->Put32(bytes, big ? low : high);
    }
    return Typed(tag, kDouble, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Pointer(uint16_t tag, const Ifd& target, uint16_t type, uint32_t count) {
    Item item;
    item.kind = Item::Kind::kPointer;
    item.tag = tag;
    item.type = type;
    item.count = count;
    // Only the index is kept, so the target may still grow. It must belong to the same builder,
    // since Build looks the index up in its own layout.
    item.target = target.index();
    return Add(std::move(item));
}

Ifd& Ifd::BlobOffset(uint16_t tag, int blob, uint32_t add) {
    Item item;
    item.kind = Item::Kind::kBlob;
    item.tag = tag;
    item.type = kLong;
    item.count = 1;
    item.target = blob;
    // Added to the blob's start in Build, so an entry can point inside or past it: a blob at 100
    // with 6 added gives 106.
    item.field = add;
    return Add(std::move(item));
}

Ifd& Ifd::RawEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
    Item item;
    // Type, count and field are written as given, to allow entries that no typed method would
    // make. The field goes out as one 32-bit number, so a SHORT 6 in an MM file has to be passed
    // as 0x00060000.
    item.kind = Item::Kind::kRaw;
    item.tag = tag;
    item.type = type;
    item.count = count;
    item.field = field;
    return Add(std::move(item));
}

// ---- TiffBuilder -----------------------------------------------------------

TiffBuilder::TiffBuilder(Order order) : order_(order) {
    // The first directory exists from the start and has index 0, the one whose next link Build can
    // fill.
    NewIfd();
}

Ifd& TiffBuilder::NewIfd() {
    // Each directory is allocated by itself, so references returned earlier stay valid when the
    // vector grows. The index is its place in that vector.
    ifds_.push_back(std::unique_ptr<Ifd>(new Ifd(this, static_cast<int>(ifds_.size()))));
    return *ifds_.back();
}

int TiffBuilder::AddBlob(const Bytes& bytes) {
    blobs_.push_back(bytes);
    return static_cast<int>(blobs_.size()) - 1;
}

void TiffBuilder::Put16(Bytes& out, uint16_t v) const {
    if (order_ == Order::kBig) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}

void TiffBuilder::Put32(Bytes& out, uint32_t v) const {
    if (order_ == Order::kBig) {
        // Both the halves and the bytes within them follow the order: 0x11223344 becomes 11 22 33
        // 44 for MM and 44 33 22 11 for II.
        Put16(out, static_cast<uint16_t>(v >> 16));
        Put16(out, static_cast<uint16_t>(v));
    } else {
        Put16(out, static_cast<uint16_t>(v));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
}

TiffBuilder::Layout TiffBuilder::Lay() const {
    Layout layout;
    // The TIFF header takes 8 bytes: byte order, the number 42 and the first offset. Extra header
    // bytes push everything after them back.
    uint32_t position = 8 + static_cast<uint32_t>(headerExtra_.size());
    for (const auto& ifd : ifds_) {
        layout.ifd.push_back(position);
        // A directory is a 2-byte count, 12 bytes an entry and a 4-byte next link, so three
        // entries take 42 bytes.
        position += 2 + 12 * static_cast<uint32_t>(ifd->items_.size()) + 4;
        // Values too long for their entry follow their own directory, each rounded up to an even
        // size, so 5 bytes take 6. Build must pad the same way, or every later offset would be
        // wrong.
        for (const auto& item : ifd->items_)
            if (item.kind == Ifd::Item::Kind::kValue && !FitsInField(item.value))
                position += static_cast<uint32_t>((item.value.size() + 1) & ~size_t{1});
    }
    for (const auto& blob : blobs_) {
        layout.blob.push_back(position);
        position += static_cast<uint32_t>((blob.size() + 1) & ~size_t{1});
    }
    layout.end = position;
    return layout;
}

uint32_t TiffBuilder::IfdOffset(int index) const {
    // Laid out anew on each call, so the answer holds only until entries, values or header bytes
    // are added before that place. An unknown index throws.
    return Lay().ifd.at(index);
}
uint32_t TiffBuilder::BlobPosition(int blob) const {
    return Lay().blob.at(blob);
}

Bytes TiffBuilder::Build() const {
    const Layout layout = Lay();
    Bytes out;
    out.reserve(layout.end);
    out.push_back(order_ == Order::kBig ? 'M' : 'I');
    out.push_back(order_ == Order::kBig ? 'M' : 'I');
    Put16(out, 42);
    // Written as it is held, unlike the links between directories, which come from the layout.
    Put32(out, firstOffset_);
    out.insert(out.end(), headerExtra_.begin(), headerExtra_.end());

    for (size_t i = 0; i < ifds_.size(); ++i) {
        const Ifd& ifd = *ifds_[i];
        // Start of this directory's long values, by the same sum as in Lay. They are collected in
        // `area` while the entries are written, because the entries must stay together, and are
        // appended after the next link.
        uint32_t data = layout.ifd[i] + 2 + 12 * static_cast<uint32_t>(ifd.items_.size()) + 4;
        Bytes area;
        Put16(out, static_cast<uint16_t>(ifd.items_.size()));
        for (const auto& item : ifd.items_) {
            Put16(out, item.tag);
            Put16(out, item.type);
            Put32(out, item.count);
            switch (item.kind) {
                case Ifd::Item::Kind::kPointer:
                    Put32(out, layout.ifd.at(item.target));
                    break;
                case Ifd::Item::Kind::kBlob:
                    Put32(out, layout.blob.at(item.target) + item.field);
                    break;
                case Ifd::Item::Kind::kRaw:
                    Put32(out, item.field);
                    break;
                case Ifd::Item::Kind::kValue:
                    if (FitsInField(item.value)) {
                        // A short value is left-aligned and padded with zeros. Its bytes are
                        // already ordered, so they are copied as they are; Put32 would order them
                        // a second time.
                        Bytes field = item.value;
                        field.resize(4, 0);
                        out.insert(out.end(), field.begin(), field.end());
                    } else {
                        // The offset is taken before the value is appended, so it names the
                        // value's first byte.
                        Put32(out, data + static_cast<uint32_t>(area.size()));
                        area.insert(area.end(), item.value.begin(), item.value.end());
                        if (area.size() & 1) area.push_back(0);
                    }
                    break;
            }
        }
        uint32_t next = 0;
        // Only the first directory can link onward. An override wins even when it is 0, which is
        // why it has a flag of its own; next comes the thumbnail directory, if one is set. The
        // others end their chain with 0.
        if (i == 0) next = hasNextOverride_ ? nextOverride_ : (thumbnail_ >= 0 ? layout.ifd[thumbnail_] : 0);
        Put32(out, next);
        out.insert(out.end(), area.begin(), area.end());
    }
    for (const auto& blob : blobs_) {
        out.insert(out.end(), blob.begin(), blob.end());
        if (blob.size() & 1) out.push_back(0);
    }
    return out;
}

// ---- JPEG ------------------------------------------------------------------

Bytes SegmentBytes(const Segment& segment) {
    // A JPEG segment's length counts its own two bytes but not the marker: 10 bytes of payload
    // give 00 0C. The payload can therefore hold at most 65533 bytes.
    const size_t length = segment.payload.size() + 2;
    if (length > 0xFFFF) throw std::length_error("segment too long");
    Bytes out = {0xFF, segment.marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out.insert(out.end(), segment.payload.begin(), segment.payload.end());
    return out;
}

Bytes WrapInJpeg(const Bytes& tiff, const std::vector<Segment>& before) {
    Bytes out = {0xFF, 0xD8};
    auto segment = [&out](uint8_t marker, const Bytes& payload) {
        const Bytes bytes = SegmentBytes({marker, payload});
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    for (const Segment& s : before) segment(s.marker, s.payload);
    // The 6-byte identifier counts as payload, which leaves 65527 bytes for the TIFF. The result
    // has no image data, only segments between the start and end markers.
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    segment(0xE1, exif);
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes TinyJpeg() {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error handler must be set before the compressor is created, since creation itself can
    // report errors. The standard handler ends the process on a fatal one.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself and enlarges it as needed. The
    // final pointer and size are stored by jpeg_finish_compress, so they are read only after it,
    // and the memory is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 1;
    // Must be set before jpeg_set_defaults, which chooses the JPEG colour space from it.
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char row[8] = {128, 128, 128, 128, 128, 128, 128, 128};
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A width of 0 writes nothing, which HeifMeta uses for optional fields. Higher bytes that don't
// fit are dropped: 0x1234 in width 1 gives 34.
void PutBig(Bytes& out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutLittle(Bytes& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

namespace {

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
void AppendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

Bytes IsoBox(const std::string& type, const Bytes& content) {
    Bytes out;
    // The size includes the 8 bytes of size and type, so an empty box has size 8. The type needs
    // four characters; a shorter one would shift the content into the header.
    PutBig(out, 8 + content.size(), 4);
    AppendText(out, type.substr(0, 4));
    Append(out, content);
    return out;
}

Bytes IsoFullBox(const std::string& type, uint8_t version, uint32_t flags, const Bytes& content) {
    Bytes fields;
    // The version fills the top byte and the flags the lower 24 bits: version 2 with flags 1 gives
    // 02 00 00 01.
    PutBig(fields, uint32_t{version} << 24 | (flags & 0xFFFFFF), 4);
    Append(fields, content);
    return IsoBox(type, fields);
}

Bytes OffsetPrefixed(const Bytes& tiff, uint32_t gap) {
    Bytes out;
    PutBig(out, gap, 4);
    const Bytes identifier = {'E', 'x', 'i', 'f', 0, 0};
    // The gap is the distance from the end of the length field to the TIFF header. A gap of 6
    // holds exactly the identifier, 0 puts the TIFF right after the field, 4 cuts the identifier
    // to "Exif" and 10 adds four zeros.
    for (uint32_t i = 0; i < gap; ++i) out.push_back(i < identifier.size() ? identifier[i] : 0);
    Append(out, tiff);
    return out;
}

namespace {

Bytes FileTypeBox(const std::string& major, const std::vector<std::string>& compatible) {
    Bytes content;
    AppendText(content, major);
    // The minor version. Brands are appended uncut around it, so each must have four characters.
    PutBig(content, 0, 4);
    for (const std::string& brand : compatible) AppendText(content, brand);
    return IsoBox("ftyp", content);
}

// 'meta' of a HEIF file whose Exif payload lies at `payloadAt` (in the
// file, or within 'idat' for construction method 1).
Bytes HeifMeta(const Bytes& payload, const HeifLayout& layout, uint64_t payloadAt) {
    Bytes hdlr;
    PutBig(hdlr, 0, 4);
    AppendText(hdlr, "pict");
    // Twelve reserved bytes and the NUL of an empty handler name.
    hdlr.resize(hdlr.size() + 13, 0);

    // Item 1: the image; item 2: the Exif.
    auto infe = [&layout](uint32_t id, const std::string& type) {
        Bytes content;
        // Item ids in 'infe' are 4 bytes wide from version 3 on, and 2 before.
        PutBig(content, id, layout.infeVersion >= 3 ? 4 : 2);
        PutBig(content, 0, 2);
        AppendText(content, type);
        content.push_back(0);  // empty item name
        return IsoFullBox("infe", layout.infeVersion, 0, content);
    };
    Bytes iinf;
    PutBig(iinf, 2, 2);
    Append(iinf, infe(1, "hvc1"));
    Append(iinf, infe(2, "Exif"));

    const bool wide = layout.ilocVersion == 2;
    Bytes iloc;
    // Two field widths share a byte, one in each half: 4 and 4 give 0x44. The widths written here
    // must match those used for the extents below, or a reader would lose its place.
    iloc.push_back(static_cast<uint8_t>(layout.offsetSize << 4 | layout.lengthSize));
    iloc.push_back(
        static_cast<uint8_t>(layout.baseOffsetSize << 4 | (layout.ilocVersion ? layout.indexSize : 0)));
    PutBig(iloc, 2, wide ? 4 : 2);
    auto item = [&](uint32_t id, uint64_t at, uint64_t size, int pieces, uint8_t method) {
        PutBig(iloc, id, wide ? 4 : 2);
        if (layout.ilocVersion != 0) PutBig(iloc, method, 2);
        PutBig(iloc, 0, 2);  // data reference index
        // With a base offset field, the base holds the first byte's place
        // and the extents count from it.
        const uint64_t base = layout.baseOffsetSize ? at : 0;
        PutBig(iloc, base, layout.baseOffsetSize);
        PutBig(iloc, static_cast<uint64_t>(pieces), 2);
        uint64_t done = 0;
        for (int p = 0; p < pieces; ++p) {
            // The last extent takes what the division leaves over: 10 bytes in 3 pieces are 3, 3
            // and 4.
            const uint64_t piece = p + 1 == pieces ? size - done : size / static_cast<uint64_t>(pieces);
            if (layout.ilocVersion != 0) PutBig(iloc, static_cast<uint64_t>(p), layout.indexSize);
            // For 10 bytes at 500 in two pieces, the offsets are 0 and 5 with a base field, and
            // 500 and 505 without one.
            PutBig(iloc, at + done - base, layout.offsetSize);
            PutBig(iloc, piece, layout.lengthSize);
            done += piece;
        }
    };
    // The image item is declared but has no data: its single extent is empty.
    item(1, 0, 0, 1, 0);
    item(2, payloadAt, payload.size(), layout.extents, layout.constructionMethod);

    Bytes meta;
    Append(meta, IsoFullBox("hdlr", 0, 0, hdlr));
    Append(meta, IsoFullBox("iinf", 0, 0, iinf));
    Append(meta, IsoFullBox("iloc", layout.ilocVersion, 0, iloc));
    if (layout.constructionMethod == 1) Append(meta, IsoBox("idat", payload));
    return IsoFullBox("meta", 0, 0, meta);
}

}  // namespace

Bytes WrapInHeif(const Bytes& payload, const HeifLayout& layout) {
    const Bytes ftyp = FileTypeBox(layout.brand, {"mif1", layout.brand});
    // The item location's numbers do not change its size: lay it out once to
    // learn where 'mdat' begins, then with the payload's true place.
    const uint64_t mdatContent = ftyp.size() + HeifMeta(payload, layout, 0).size() + 8;
    // With construction method 1, places count from the content of 'idat', which is the payload
    // alone, hence 0. Otherwise they count from the start of the file: a 24-byte 'ftyp', a
    // 300-byte 'meta' and the 8-byte 'mdat' header put the payload at 332.
    const uint64_t payloadAt = layout.constructionMethod == 1 ? 0 : mdatContent;
    Bytes out = ftyp;
    Append(out, HeifMeta(payload, layout, payloadAt));
    Append(out, IsoBox("mdat", layout.constructionMethod == 1 ? Bytes{0, 0, 0, 0} : payload));
    return out;
}

Bytes WrapInCr3(const std::vector<Cr3Box>& boxes) {
    static const Bytes kCanonUuid = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                     0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
    // A 'uuid' box starts with its 16-byte identifier and the child boxes follow directly, so the
    // content grows from a copy of it.
    Bytes canon = kCanonUuid;
    Append(canon, IsoBox("CNCV", {'C', 'a', 'n', 'o', 'n', 'C', 'R', '3'}));
    for (const Cr3Box& box : boxes) Append(canon, IsoBox(box.type, box.tiff));
    // With version and flags this makes the 100 bytes of a version 0 'mvhd'; the fields themselves
    // are all zero.
    Bytes moov = IsoFullBox("mvhd", 0, 0, Bytes(96, 0));
    Append(moov, IsoBox("uuid", canon));
    Bytes out = FileTypeBox("crx ", {"crx ", "isom"});
    Append(out, IsoBox("moov", moov));
    Append(out, IsoBox("mdat", Bytes(16, 0)));
    return out;
}

Bytes PngChunk(const std::string& type, const Bytes& data) {
    Bytes out;
    PutBig(out, data.size(), 4);
    // Type and data are joined first because the checksum covers both, while the length counts the
    // data alone.
    Bytes typed(type.begin(), type.end());
    Append(typed, data);
    Append(out, typed);
    PutBig(out, crc32(0, typed.data(), static_cast<uInt>(typed.size())), 4);
    return out;
}

Bytes HexProfile(const Bytes& payload) {
    static const char kDigits[] = "0123456789abcdef";
    // The byte count is right-aligned in 8 columns: 1234 gets four blanks before it. A count of
    // exactly 8 digits gets eight.
    std::string text = "\nexif\n" + std::string(8 - std::to_string(payload.size()).size() % 8, ' ') +
                       std::to_string(payload.size()) + "\n";
    for (size_t i = 0; i < payload.size(); ++i) {
        text += kDigits[payload[i] >> 4];
        text += kDigits[payload[i] & 0xF];
        // Breaks the line after 36 bytes, which are 72 digits.
        if (i % 36 == 35) text += '\n';
    }
    text += '\n';
    return Bytes(text.begin(), text.end());
}

Bytes WrapInPng(const Bytes& tiff, PngExif how) {
    Bytes ihdr;
    PutBig(ihdr, 1, 4);
    PutBig(ihdr, 1, 4);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit grey
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Append(out, PngChunk("IHDR", ihdr));

    // The text forms carry the identifier before the TIFF; the eXIf chunk takes the TIFF bare.
    Bytes identified = {'E', 'x', 'i', 'f', 0, 0};
    Append(identified, tiff);
    const Bytes hex = HexProfile(identified);
    Bytes text;
    AppendText(text, "Raw profile type exif");
    text.push_back(0);
    switch (how) {
        case PngExif::kExifChunk:
            Append(out, PngChunk("eXIf", tiff));
            break;
        case PngExif::kTextHex:
            Append(text, hex);
            Append(out, PngChunk("tEXt", text));
            break;
        case PngExif::kZtxtHex:
            text.push_back(0);  // zlib
            Append(text, ZlibCompress(hex));
            Append(out, PngChunk("zTXt", text));
            break;
        case PngExif::kItxtHex:
        case PngExif::kItxtZlibHex: {
            const bool compressed = how == PngExif::kItxtZlibHex;
            // After the keyword, iTXt has a compression flag, a compression method and two
            // NUL-ended strings. Both strings are empty, so the four bytes are 01 00 00 00 when
            // compressed and all zero otherwise.
            text.insert(text.end(),
                        {static_cast<uint8_t>(compressed), 0, 0, 0});  // no language, no translation
            Append(text, compressed ? ZlibCompress(hex) : hex);
            Append(out, PngChunk("iTXt", text));
            break;
        }
    }
    // One row of the 1 x 1 image: filter type 0, then a grey pixel.
    Append(out, PngChunk("IDAT", ZlibCompress({0, 0x80})));
    Append(out, PngChunk("IEND", {}));
    return out;
}

Bytes WrapInWebp(const Bytes& tiff, bool identifier) {
    auto chunk = [](const std::string& type, const Bytes& data) {
        Bytes out(type.begin(), type.end());
        PutLittle(out, data.size(), 4);
        Append(out, data);
        // Chunks start at even places. The pad byte is not in the chunk's size: 5 bytes of data
        // have size 5 but take 6.
        if (data.size() % 2) out.push_back(0);
        return out;
    };
    Bytes exif = identifier ? Bytes{'E', 'x', 'i', 'f', 0, 0} : Bytes{};
    Append(exif, tiff);
    Bytes vp8x = {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // the Exif flag, a 1 x 1 canvas
    Bytes form;
    AppendText(form, "WEBP");
    Append(form, chunk("VP8X", vp8x));
    Append(form, chunk("VP8L", {0x2F, 0, 0, 0, 0, 0x07, 0x10, 0x11, 0x11, 0x88, 0x88, 0xFE, 0x07, 0}));
    Append(form, chunk("EXIF", exif));
    Bytes out;
    AppendText(out, "RIFF");
    // Counts from "WEBP" onward, leaving out the 8 bytes of "RIFF" and the size itself.
    PutLittle(out, form.size(), 4);
    Append(out, form);
    return out;
}

Bytes WrapInJxl(const Bytes& payload, bool brotli) {
    Bytes out = {0, 0, 0, 12, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    Append(out, FileTypeBox("jxl ", {"jxl "}));
    Append(out, IsoBox("jxlc", {0xFF, 0x0A, 0xFA, 0x1F}));
    if (brotli) {
        Bytes brob;
        // A 'brob' box names the type of the box it replaces in plain bytes; only that box's
        // content is compressed.
        AppendText(brob, "Exif");
        Append(brob, BrotliCompress(payload));
        Append(out, IsoBox("brob", brob));
    } else {
        Append(out, IsoBox("Exif", payload));
    }
    return out;
}

Bytes ZlibCompress(const Bytes& bytes) {
    // The worst-case size for this input. compress replaces it with the number of bytes written,
    // to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    if (compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

Bytes BrotliCompress(const Bytes& bytes, int quality) {
    size_t size = BrotliEncoderMaxCompressedSize(bytes.size()) + 16;
    Bytes out(size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               bytes.data(), &size, out.data()))
        throw std::runtime_error("brotli compress failed");
    // The encoder takes `size` as the room available and returns the length written in it.
    out.resize(size);
    return out;
}

namespace {

// The folder behind TempFolder(). Only the process that made it removes it:
// a forked child that exits normally leaves it to its parent.
class ProcessFolder {
public:
    ProcessFolder() {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset, since it would put the folder in the root directory.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vkbtest-XXXXXX";
        // mkdtemp replaces the X's in the string itself and creates the folder, so afterwards the
        // pattern is the real path, unique to this process.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = std::move(pattern);
    }
    ~ProcessFolder() {
        if (::getpid() != owner_) return;
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still names it.
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    // Taken when the object is made, so a child forked before the first TempFolder call gets and
    // removes a folder of its own.
    pid_t owner_ = ::getpid();
};

}  // namespace

const std::string& TempFolder() {
    // Made on the first call and removed at normal exit; a process that is killed leaves its
    // folder behind.
    static const ProcessFolder folder;
    return folder.path();
}

std::string NewTempFolder(const std::string& name) {
    const std::string path = TempFolder() + "/" + name;
    // Clears what an earlier call with the same name left, so the returned folder starts empty.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
    const std::string path = TempFolder() + "/" + name;
    // Writing the same name again replaces the earlier content, so a path returned before then
    // leads to the new bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, as the stream is then already in a failed state.
    if (!file) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace vkbtest
