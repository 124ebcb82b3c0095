/*
 * Splits an IPTC stream into datasets and hands the visitor an entry for each, with a warning
 * entry last if the stream is damaged. The bytes are walked twice: once to learn whether UTF-8 is
 * declared, since that decides how texts are read, then with a fresh cursor to report the
 * datasets. The cursor checks each size against the bytes left before it hands out a span. The
 * dataset table chooses how a value becomes text; a dataset it lacks is read as text, under its
 * numbers as key.
 */
#include "parsing/iptc_reader.h"

#include <string>
#include <string_view>

#include <utf8.h>

#include "exif/tag_space.h"
#include "exif/tiff_types.h"
#include "parsing/iptc_datasets.h"

namespace vkb {

namespace {

constexpr uint8_t kTagMarker = 0x1C;

struct Dataset {
    uint8_t record;
    uint8_t dataset;
    // A view into the stream, valid only as long as its bytes are.
    std::span<const uint8_t> data;
};

// The datasets of a stream, one at a time; `damage` says why the last
// call found none before the stream's end.
class DatasetCursor {
public:
    explicit DatasetCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // False means the end or damage, and only damage() tells them apart. The position moves on
    // only after the whole dataset has been checked; `out` may be half filled after a failure and
    // must not be used then.
    bool Next(Dataset& out) {
        // A stream ends at the first byte that is no tag marker: Photoshop
        // pads its resource to an even size, writers pad with NULs.
        if (at_ + 5 > bytes_.size() || bytes_[at_] != kTagMarker) {
            if (at_ < bytes_.size() && bytes_[at_] == kTagMarker) damage_ = "dataset header cut short";
            return false;
        }
        out.record = bytes_[at_ + 1];
        out.dataset = bytes_[at_ + 2];
        // 1C 02 19 00 05 starts dataset 2:25 with five bytes of data.
        uint64_t size = static_cast<uint64_t>(bytes_[at_ + 3]) << 8 | bytes_[at_ + 4];
        size_t data = at_ + 5;
        if (size & 0x8000) {
            const size_t sizeBytes = size & 0x7FFF;
            // The limit on the size's own bytes comes first, which also keeps the shifts below
            // within 64 bits. A size field of 80 04 followed by 00 01 00 00 means 65536 bytes of
            // data.
            if (sizeBytes == 0 || sizeBytes > kMaxIptcSizeBytes || data + sizeBytes > bytes_.size()) {
                damage_ = "extended dataset size of " + std::to_string(sizeBytes) + " bytes";
                return false;
            }
            size = 0;
            for (size_t i = 0; i < sizeBytes; ++i) size = size << 8 | bytes_[data + i];
            data += sizeBytes;
        }
        // `data` is never past the end here, so the subtraction cannot wrap.
        if (size > bytes_.size() - data) {
            damage_ = "dataset " + std::to_string(out.record) + ":" + std::to_string(out.dataset) + " of " +
                      std::to_string(size) + " bytes runs past the end";
            return false;
        }
        out.data = bytes_.subspan(data, static_cast<size_t>(size));
        at_ = data + static_cast<size_t>(size);
        return true;
    }

    const std::string& damage() const { return damage_; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    std::string damage_;
};

// ESC % G: ISO 2022's designation of UTF-8, the only one writers use
// besides none at all.
bool IsUtf8Designation(std::span<const uint8_t> data) {
    return data.size() == 3 && data[0] == 0x1B && data[1] == '%' && data[2] == 'G';
}

// The first 1:90 decides, and a later one is not looked at. The answer is also false if the stream
// ends or breaks before one is found.
bool DeclaresUtf8(std::span<const uint8_t> bytes) {
    DatasetCursor cursor(bytes);
    Dataset dataset;
    for (size_t n = 0; n < kMaxIptcDatasets && cursor.Next(dataset); ++n)
        if (dataset.record == 1 && dataset.dataset == 90) return IsUtf8Designation(dataset.data);
    return false;
}

std::string_view AsText(std::span<const uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Text without a declared character set, as Latin-1 (what writers of
// such streams meant), in UTF-8.
std::string Latin1ToUtf8(std::span<const uint8_t> data) {
    std::string text;
    text.reserve(data.size());
    for (const uint8_t byte : data) utf8::append(static_cast<char32_t>(byte), std::back_inserter(text));
    return text;
}

// Empty data counts as ASCII, so an empty text dataset still gives an entry, of type ASCII and
// count 0.
bool IsAscii(std::span<const uint8_t> data) {
    for (const uint8_t byte : data)
        if (byte >= 0x80) return false;
    return true;
}

std::string HexText(std::span<const uint8_t> data) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Shows 64 bytes at most, so that a large preview does not become an equally large text.
    for (size_t i = 0; i < data.size() && i < 64; ++i) {
        if (i > 0) text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    if (data.size() > 64) text += " ...";
    return text;
}

// Writes the sequence byte by byte so that it can be read: 1B 2E 41 gives "ESC . A". Bytes that
// are not printable appear as two hex digits.
std::string CharsetText(std::span<const uint8_t> data) {
    if (IsUtf8Designation(data)) return "UTF8";
    std::string text;
    for (const uint8_t byte : data) {
        if (!text.empty()) text += ' ';
        if (byte == 0x1B)
            text += "ESC";
        else if (byte >= 0x20 && byte < 0x7F)
            text += static_cast<char>(byte);
        else
            text += HexText({&byte, 1});
    }
    return text;
}

std::string DatasetKey(const Dataset& dataset, const IptcDataset* known) {
    if (known != nullptr) return std::string(known->key);
    return std::to_string(dataset.record) + ":" + std::to_string(dataset.dataset);
}

std::string_view ModuleName(const TextSource* texts, const Dataset& dataset) {
    if (texts == nullptr || dataset.record < 1 || dataset.record > 2) return {};
    // Each record has a block of 256 ids: 1:90 is the base plus 90, 2:25 the base plus 281. Other
    // records have no ids and so no name.
    const auto id = static_cast<uint16_t>(kIptcNameIdBase + (dataset.record - 1) * 256 + dataset.dataset);
    const auto name = texts->FindText(id);
    return name ? *name : std::string_view{};
}

}  // namespace

void ReadIptc(std::span<const uint8_t> bytes, const TextSource* texts, DirectoryVisitor& visitor) {
    const bool utf8 = DeclaresUtf8(bytes);
    DatasetCursor cursor(bytes);
    Dataset dataset;
    // Declared outside the loop, so both strings are still alive during the visitor's call and
    // their memory can be reused.
    std::string value, key;
    size_t count = 0;
    // The count is tested first, so at the limit the cursor is not asked again and what follows
    // leaves no warning.
    for (; count < kMaxIptcDatasets && cursor.Next(dataset); ++count) {
        const IptcDataset* known = FindIptcDataset(dataset.record, dataset.dataset);
        const IptcForm form = known != nullptr ? known->form : IptcForm::kText;
        key = DatasetKey(dataset, known);
        MetadataEntry entry;
        entry.directory = kIfdIptc;
        // Record and dataset share the tag's two bytes: 2:25 gives 0x0219.
        entry.tag = static_cast<uint16_t>(dataset.record << 8 | dataset.dataset);
        entry.order = ByteOrder::kBig;
        entry.key = key;
        entry.name = ModuleName(texts, dataset);
        entry.raw = dataset.data;
        entry.type = kTypeUndefined;
        entry.count = static_cast<uint32_t>(dataset.data.size());
        // A number of any other size, such as 3 or 8 bytes, falls through to the last branch and
        // is shown in hex as UNDEFINED.
        if (form == IptcForm::kNumber &&
            (dataset.data.size() == 1 || dataset.data.size() == 2 || dataset.data.size() == 4)) {
            uint32_t number = 0;
            for (const uint8_t byte : dataset.data) number = number << 8 | byte;
            entry.type = dataset.data.size() == 1   ? kTypeByte
                         : dataset.data.size() == 2 ? kTypeShort
                                                    : kTypeLong;
            entry.count = 1;
            value = std::to_string(number);
        } else if (form == IptcForm::kCharset) {
            // The escape sequence's bytes are codes, no text: BYTE, as TIFF
            // keeps numbers of one byte.
            entry.type = kTypeByte;
            value = CharsetText(dataset.data);
        } else if (form == IptcForm::kText) {
            // The raw bytes stay as stored; the value text is UTF-8. Text
            // that is ASCII or declared UTF-8 is ASCII as TIFF has it, so
            // that "values" gives it; Latin-1 bytes would not read back.
            if (utf8 || IsAscii(dataset.data)) {
                value.assign(AsText(dataset.data));
                entry.type = kTypeAscii;
            } else {
                value = Latin1ToUtf8(dataset.data);
            }
        } else {
            value = HexText(dataset.data);
        }
        entry.value = value;
        visitor.OnMetadataEntry(entry);
    }
    // Added after the loop, so the datasets read before the damage come first. The entry carries
    // the note itself as raw bytes and is recognised by its key, as no tag is set.
    if (!cursor.damage().empty()) {
        const std::string note =
            "IPTC datasets damaged: " + cursor.damage() + "; the datasets before it are kept";
        MetadataEntry entry;
        entry.directory = kIfdIptc;
        entry.type = kTypeAscii;
        entry.key = kIptcWarningKey;
        entry.value = note;
        entry.raw = {reinterpret_cast<const uint8_t*>(note.data()), note.size()};
        entry.count = static_cast<uint32_t>(note.size());
        visitor.OnMetadataEntry(entry);
    }
}

}  // namespace vkb
