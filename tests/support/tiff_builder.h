#pragma once

// Builds TIFF and JPEG/Exif byte images for tests, in either byte order:
//
//   TiffBuilder tiff(Order::kBig);
//   Ifd& ifd0 = tiff.Ifd0();
//   ifd0.Ascii(0x010F, "Maker").Short(0x0112, {6});
//   Ifd& exif = tiff.NewIfd();
//   ifd0.Pointer(0x8769, exif);
//   exif.Rational(0x829A, {{1, 125}});
//   std::vector<uint8_t> jpeg = WrapInJpeg(tiff.Build());
//
// Entries are laid out in the order they were added (tags are not sorted),
// so that hostile orders are as easy to write as proper ones.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vkbtest {

enum class Order { kLittle, kBig };

using Bytes = std::vector<uint8_t>;

class TiffBuilder;

class Ifd {
public:
    // Values are given in host order and stored in the builder's byte order.
    Ifd& Byte(uint16_t tag, const Bytes& values);
    Ifd& Ascii(uint16_t tag, const std::string& text);  // adds the NUL
    Ifd& AsciiRaw(uint16_t tag, const Bytes& bytes);    // exactly these bytes
    Ifd& Undefined(uint16_t tag, const Bytes& bytes);
    Ifd& Short(uint16_t tag, const std::vector<uint16_t>& values);
    Ifd& Long(uint16_t tag, const std::vector<uint32_t>& values);
    Ifd& SLong(uint16_t tag, const std::vector<int32_t>& values);
    Ifd& Rational(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values);
    Ifd& SRational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values);
    Ifd& SByte(uint16_t tag, const std::vector<int8_t>& values);
    Ifd& SShort(uint16_t tag, const std::vector<int16_t>& values);
    Ifd& Float(uint16_t tag, const std::vector<float>& values);
    Ifd& Double(uint16_t tag, const std::vector<double>& values);
    // Any type and count with the given value bytes (already in file order).
    Ifd& Typed(uint16_t tag, uint16_t type, uint32_t count, const Bytes& valueBytes);
    // An entry (a LONG unless said otherwise) whose value is the offset of
    // another directory.
    Ifd& Pointer(uint16_t tag, const Ifd& target, uint16_t type = 4, uint32_t count = 1);
    // A LONG whose value is the offset of a blob (see TiffBuilder::AddBlob).
    Ifd& BlobOffset(uint16_t tag, int blob, uint32_t add = 0);
    // An entry whose 12 bytes are given as they are: tag, type, count and the
    // value-or-offset field, in host order (stored in the file's order).
    Ifd& RawEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t field);

    int index() const { return index_; }

private:
    friend class TiffBuilder;
    struct Item {
        enum class Kind { kValue, kPointer, kBlob, kRaw } kind = Kind::kValue;
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        Bytes value;      // file order
        int target = -1;  // directory or blob
        uint32_t field = 0;
    };
    Ifd(TiffBuilder* owner, int index) : owner_(owner), index_(index) {}
    Ifd& Add(Item item);

    TiffBuilder* owner_;
    int index_;
    std::vector<Item> items_;
};

class TiffBuilder {
public:
    explicit TiffBuilder(Order order = Order::kLittle);
    TiffBuilder(const TiffBuilder&) = delete;
    TiffBuilder& operator=(const TiffBuilder&) = delete;

    Order order() const { return order_; }

    Ifd& Ifd0() { return *ifds_[0]; }
    // A further directory; it is reached only through a Pointer or as the
    // thumbnail directory.
    Ifd& NewIfd();
    // IFD0's next-directory link.
    void SetThumbnailIfd(const Ifd& ifd) { thumbnail_ = ifd.index(); }
    // Bytes placed after all directories; returns the blob's number.
    int AddBlob(const Bytes& bytes);
    // Where the first directory is said to be (8 unless overridden).
    void SetFirstOffset(uint32_t offset) { firstOffset_ = offset; }
    // Bytes placed right behind the 8-byte header, before the directories
    // (a CR2's "CR" marker and raw directory offset); the first offset then
    // points behind them.
    void SetHeaderExtra(const Bytes& bytes) {
        headerExtra_ = bytes;
        firstOffset_ = 8 + static_cast<uint32_t>(bytes.size());
    }
    // Overrides IFD0's next-directory link with a raw offset.
    void SetNextOffset(uint32_t offset) {
        nextOverride_ = offset;
        hasNextOverride_ = true;
    }

    Bytes Build() const;

    // Position of directory `index` and blob `blob` in the built image.
    uint32_t IfdOffset(int index) const;
    uint32_t BlobPosition(int blob) const;

    // Numbers in the builder's byte order.
    void Put16(Bytes& out, uint16_t v) const;
    void Put32(Bytes& out, uint32_t v) const;

private:
    struct Layout {
        std::vector<uint32_t> ifd;
        std::vector<uint32_t> blob;
        uint32_t end = 0;
    };
    Layout Lay() const;

    Order order_;
    std::vector<std::unique_ptr<Ifd>> ifds_;
    std::vector<Bytes> blobs_;
    int thumbnail_ = -1;
    uint32_t firstOffset_ = 8;
    Bytes headerExtra_;
    uint32_t nextOverride_ = 0;
    bool hasNextOverride_ = false;
};

// A JPEG file image: SOI, the segments given, an APP1 Exif segment holding
// `tiff`, then a minimal end. Each segment is a marker byte (after 0xFF)
// with its payload.
struct Segment {
    uint8_t marker;
    Bytes payload;
};
Bytes WrapInJpeg(const Bytes& tiff, const std::vector<Segment>& before = {});

// The bytes of one segment: 0xFF, the marker, the big-endian length (which
// counts itself), the payload.
Bytes SegmentBytes(const Segment& segment);

// A small valid baseline JPEG image (8 x 8 pixels, grey).
Bytes TinyJpeg();

// --- Containers around TIFF bytes -------------------------------------------
//
//   Bytes heic = WrapInHeif(tiff.Build());
//   Bytes png = WrapInPng(tiff.Build(), PngExif::kZtxtHex);
//
// Each wraps the TIFF structure the way its writers do, with the least
// around it that a reader needs to find it.

// Big-endian and little-endian numbers of `width` bytes.
void PutBig(Bytes& out, uint64_t value, int width);
void PutLittle(Bytes& out, uint64_t value, int width);

// One ISO base media box: 4 bytes big-endian size, the type, the content.
Bytes IsoBox(const std::string& type, const Bytes& content);
// A full box: 1 byte version and 3 bytes flags before the content.
Bytes IsoFullBox(const std::string& type, uint8_t version, uint32_t flags, const Bytes& content);

// The Exif payload of a HEIF item or JPEG XL box: the 4-byte offset of the
// TIFF header, `gap` bytes ("Exif\0\0" when 6), the TIFF structure.
Bytes OffsetPrefixed(const Bytes& tiff, uint32_t gap = 6);

struct HeifLayout {
    std::string brand = "heic";
    uint8_t ilocVersion = 0;
    // Field widths of the item location box: 0, 4 or 8 bytes.
    uint8_t offsetSize = 4, lengthSize = 4, baseOffsetSize = 0, indexSize = 0;
    uint8_t constructionMethod = 0;  // 0: in 'mdat'; 1: in 'idat'
    int extents = 1;                 // the payload cut into this many pieces
    uint8_t infeVersion = 2;
};
// A HEIF file: 'ftyp'; 'meta' with 'hdlr', 'iinf' (an image item, then the
// Exif item), 'iloc' and perhaps 'idat'; 'mdat'. `payload` is the Exif
// item's bytes (OffsetPrefixed of a TIFF, usually).
Bytes WrapInHeif(const Bytes& payload, const HeifLayout& layout = {});

// A CR3 file: 'ftyp' of brand 'crx ', 'moov' with Canon's 'uuid' box holding
// 'CMT1' to 'CMT4' (those given non-empty, in the order given), 'mdat'.
struct Cr3Box {
    std::string type;  // "CMT1" ...
    Bytes tiff;
};
Bytes WrapInCr3(const std::vector<Cr3Box>& boxes);

// How a PNG file holds its Exif.
enum class PngExif {
    kExifChunk,    // 'eXIf', the TIFF structure as it is
    kTextHex,      // tEXt "Raw profile type exif", hex of "Exif\0\0" + TIFF
    kZtxtHex,      // the same text in zTXt, zlib compressed
    kItxtHex,      // iTXt, not compressed
    kItxtZlibHex,  // iTXt, compressed
};
Bytes WrapInPng(const Bytes& tiff, PngExif how = PngExif::kExifChunk);
// A PNG chunk with its CRC.
Bytes PngChunk(const std::string& type, const Bytes& data);
// The text of a hex profile: "\nexif\n", the count, the bytes as hex lines.
Bytes HexProfile(const Bytes& payload);

// A WebP file: RIFF 'WEBP' with a 'VP8X' chunk, an 'EXIF' chunk (the TIFF
// structure, behind "Exif\0\0" when `identifier`), and a 'VP8L' chunk.
Bytes WrapInWebp(const Bytes& tiff, bool identifier = false);

// A JPEG XL container: the signature box, 'ftyp', 'jxlc' and an 'Exif' box
// holding `payload` (OffsetPrefixed), or a 'brob' box with it compressed.
Bytes WrapInJxl(const Bytes& payload, bool brotli = false);

Bytes ZlibCompress(const Bytes& bytes);
Bytes BrotliCompress(const Bytes& bytes, int quality = 11);

// This process's folder for test files: made with mkdtemp under $TMPDIR (or
// /tmp) on first use, so that no other run or user shares it, and removed
// with everything in it when the process ends. ctest runs each test in a
// process of its own, so each test has a folder of its own.
const std::string& TempFolder();

// A new, empty folder named `name` inside TempFolder(); returns its path.
std::string NewTempFolder(const std::string& name);

// Writes bytes to a file `name` in TempFolder(), replacing one of that name;
// returns its path.
std::string WriteTempFile(const std::string& name, const Bytes& bytes);

}  // namespace vkbtest
