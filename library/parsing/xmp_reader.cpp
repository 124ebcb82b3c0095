#include "parsing/xmp_reader.h"

#include <algorithm>

#include "exif/tiff_types.h"
#include "parsing/xmp_limits.h"

namespace vkb {

namespace {

std::span<const uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// One entry of the XMP directory: ASCII, its raw bytes `raw`.
void Report(DirectoryVisitor& visitor, std::string_view key, std::string_view value, std::string_view raw,
            bool list) {
    MetadataEntry entry;
    entry.directory = kIfdXmp;
    entry.type = kTypeAscii;
    entry.count = static_cast<uint32_t>(raw.size());
    entry.key = key;
    entry.value = value;
    entry.raw = BytesOf(raw);
    entry.list = list;
    visitor.OnMetadataEntry(entry);
}

// The item an Alt gives when no language is asked for: x-default, or one
// without a language at all.
bool IsDefault(const XmpItem& item) {
    return item.lang.empty() || item.lang == "x-default";
}

// The text of an item and its NUL, as TIFF ends an ASCII value.
std::string_view WithNul(std::string& raw, std::string_view text) {
    raw.assign(text).push_back('\0');
    return raw;
}

}  // namespace

std::string_view XmpValueText(const XmpProperty& property, std::string& joined) {
    if (property.items.empty()) return {};
    if (!property.array && property.alt) {
        for (const XmpItem& item : property.items)
            if (IsDefault(item)) return item.text;
        return {};
    }
    if (!property.array) return property.items.front().text;
    joined.clear();
    for (size_t i = 0; i < property.items.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += property.items[i].text;
        if (joined.size() >= kMaxXmpValueBytes) break;
    }
    return joined;
}

void ReportXmpPacket(const XmpPacket& packet, DirectoryVisitor& visitor) {
    // The texts an entry is made of are built in these, kept for the whole
    // packet: the visitor copies what it keeps.
    std::string raw;
    std::string joined;
    std::string key;
    for (const XmpProperty& property : packet.properties) {
        if (property.items.empty()) continue;
        if (property.array) {
            // The raw bytes of a list are its items, each ended by a NUL, as
            // TIFF keeps several strings in one ASCII value.
            raw.clear();
            for (const XmpItem& item : property.items) {
                raw += item.text;
                raw += '\0';
                if (raw.size() > kMaxXmpValueBytes) break;
            }
            Report(visitor, property.key, XmpValueText(property, joined), raw, true);
            continue;
        }
        if (!property.alt) {
            const std::string_view text = property.items.front().text;
            Report(visitor, property.key, text, WithNul(raw, text), false);
            continue;
        }
        // The alternatives of a text in several languages: the default ones
        // first, the others in their order; the first default one under the
        // property's key, each other as KEY-LANG; an Alt without a default
        // has no entry under its key alone.
        bool first = true;
        for (const bool defaults : {true, false}) {
            for (const XmpItem& item : property.items) {
                if (IsDefault(item) != defaults) continue;
                key.assign(property.key);
                if (!first || !defaults)
                    key.append(1, '-').append(item.lang.empty() ? "x-default" : item.lang);
                first = false;
                Report(visitor, key, item.text, WithNul(raw, item.text), false);
            }
        }
    }
    if (!packet.damage.empty()) {
        const std::string note =
            "XMP packet damaged: " + packet.damage + "; the properties before it are kept";
        Report(visitor, kXmpWarningKey, note, WithNul(raw, note), false);
    }
}

bool SameGuid(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

void XmpReader::ReadMain(std::span<const uint8_t> bytes, DirectoryVisitor& visitor) {
    const XmpPacket packet = parser_->Parse(bytes);
    ReportXmpPacket(packet, visitor);
    expectedGuid_.assign(XmpFirstText(packet, "xmpNote:HasExtendedXMP"));
    mainRead_ = true;
    if (!waitingExtension_.empty()) {
        const std::vector<uint8_t> extension = std::move(waitingExtension_);
        waitingExtension_.clear();
        ReadExtensionIfNamed(extension, waitingGuid_, visitor);
    }
}

void XmpReader::ReadExtension(std::span<const uint8_t> bytes, std::string_view guid,
                              DirectoryVisitor& visitor) {
    if (mainRead_) return ReadExtensionIfNamed(bytes, guid, visitor);
    // Only one extension can match a main packet; the first is kept, and
    // no more than a packet's bytes of it.
    if (!waitingExtension_.empty()) return;
    waitingExtension_.assign(bytes.begin(), bytes.begin() + std::min(bytes.size(), kMaxXmpPacketBytes + 1));
    waitingGuid_.assign(guid);
}

void XmpReader::ReadExtensionIfNamed(std::span<const uint8_t> bytes, std::string_view guid,
                                     DirectoryVisitor& visitor) {
    // An extension whose GUID the main packet does not name belongs to
    // another packet (an editor's leftover): its properties would be wrong.
    if (extensionRead_ || !SameGuid(guid, expectedGuid_)) return;
    extensionRead_ = true;
    ReportXmpPacket(parser_->Parse(bytes), visitor);
}

}  // namespace vkb
