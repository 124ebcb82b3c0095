#include "tiff_builder.h"

#include <jpeglib.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vkbtest {

namespace {

constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSByte = 6,
                   kUndefined = 7, kSShort = 8, kSLong = 9, kSRational = 10, kFloat = 11,
                   kDouble = 12;

// The 4-byte field holds the value itself when it fits, as TIFF readers expect.
bool FitsInField(const Bytes& value) { return value.size() <= 4; }

}  // namespace

// ---- Ifd -------------------------------------------------------------------

Ifd& Ifd::Add(Item item) {
    items_.push_back(std::move(item));
    return *this;
}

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
    bytes.push_back(0);
    return Typed(tag, kAscii, static_cast<uint32_t>(bytes.size()), bytes);
}

Ifd& Ifd::AsciiRaw(uint16_t tag, const Bytes& bytes) {
    return Typed(tag, kAscii, static_cast<uint32_t>(bytes.size()), bytes);
}

Ifd& Ifd::Undefined(uint16_t tag, const Bytes& bytes) {
    return Typed(tag, kUndefined, static_cast<uint32_t>(bytes.size()), bytes);
}

Ifd& Ifd::Short(uint16_t tag, const std::vector<uint16_t>& values) {
    Bytes bytes;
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
    for (int32_t v : values) owner_->Put32(bytes, static_cast<uint32_t>(v));
    return Typed(tag, kSLong, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Rational(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
    Bytes bytes;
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
    for (float v : values) owner_->Put32(bytes, std::bit_cast<uint32_t>(v));
    return Typed(tag, kFloat, static_cast<uint32_t>(values.size()), bytes);
}

Ifd& Ifd::Double(uint16_t tag, const std::vector<double>& values) {
    Bytes bytes;
    for (double v : values) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        const auto high = static_cast<uint32_t>(bits >> 32), low = static_cast<uint32_t>(bits);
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
    item.field = add;
    return Add(std::move(item));
}

Ifd& Ifd::RawEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) {
    Item item;
    item.kind = Item::Kind::kRaw;
    item.tag = tag;
    item.type = type;
    item.count = count;
    item.field = field;
    return Add(std::move(item));
}

// ---- TiffBuilder -----------------------------------------------------------

TiffBuilder::TiffBuilder(Order order) : order_(order) { NewIfd(); }

Ifd& TiffBuilder::NewIfd() {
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
        Put16(out, static_cast<uint16_t>(v >> 16));
        Put16(out, static_cast<uint16_t>(v));
    } else {
        Put16(out, static_cast<uint16_t>(v));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
}

TiffBuilder::Layout TiffBuilder::Lay() const {
    Layout layout;
    uint32_t position = 8;
    for (const auto& ifd : ifds_) {
        layout.ifd.push_back(position);
        position += 2 + 12 * static_cast<uint32_t>(ifd->items_.size()) + 4;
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

uint32_t TiffBuilder::IfdOffset(int index) const { return Lay().ifd.at(index); }
uint32_t TiffBuilder::BlobPosition(int blob) const { return Lay().blob.at(blob); }

Bytes TiffBuilder::Build() const {
    const Layout layout = Lay();
    Bytes out;
    out.reserve(layout.end);
    out.push_back(order_ == Order::kBig ? 'M' : 'I');
    out.push_back(order_ == Order::kBig ? 'M' : 'I');
    Put16(out, 42);
    Put32(out, firstOffset_);

    for (size_t i = 0; i < ifds_.size(); ++i) {
        const Ifd& ifd = *ifds_[i];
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
                        Bytes field = item.value;
                        field.resize(4, 0);
                        out.insert(out.end(), field.begin(), field.end());
                    } else {
                        Put32(out, data + static_cast<uint32_t>(area.size()));
                        area.insert(area.end(), item.value.begin(), item.value.end());
                        if (area.size() & 1) area.push_back(0);
                    }
                    break;
            }
        }
        uint32_t next = 0;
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
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 1;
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

namespace {

// The folder behind TempFolder(). Only the process that made it removes it:
// a forked child that exits normally leaves it to its parent.
class ProcessFolder {
public:
    ProcessFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vkbtest-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = std::move(pattern);
    }
    ~ProcessFolder() {
        if (::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    pid_t owner_ = ::getpid();
};

}  // namespace

const std::string& TempFolder() {
    static const ProcessFolder folder;
    return folder.path();
}

std::string NewTempFolder(const std::string& name) {
    const std::string path = TempFolder() + "/" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
    const std::string path = TempFolder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace vkbtest
