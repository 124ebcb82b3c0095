// XMP packets from any bytes: read as a main packet, then the same bytes
// as its extension under the GUID the packet names. Every entry is ASCII
// of valid UTF-8 whose raw bytes are its text (or a list's items) with their
// NULs, and no packet gives more properties than its bound.
#include <cstdint>
#include <string>

#include <utf8.h>

#include "metadata_fuzz.h"
#include "parsing/xmp_limits.h"
#include "parsing/xmp_reader.h"

namespace {

struct XmpCheck : vkb_fuzz::MetadataCheck {
    using MetadataCheck::MetadataCheck;
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        MetadataCheck::OnMetadataEntry(e);
        vkb_fuzz::Require(e.type == vkb::kTypeAscii && e.count == e.raw.size());
        vkb_fuzz::Require(utf8::is_valid(e.value.begin(), e.value.end()));
        vkb_fuzz::Require(!e.raw.empty() && e.raw.back() == 0);
        if (!e.list) {
            // A single text: its bytes and the NUL that ends them.
            vkb_fuzz::Require(e.raw.size() == e.value.size() + 1 &&
                              std::string(e.raw.begin(), e.raw.end() - 1) == e.value);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    XmpCheck check(vkb::kIfdXmp, bytes, false);
    vkb::XmpReader reader;
    reader.ReadMain(bytes, check);
    const vkb::XmpPacket packet = vkb::ParseXmpPacket(bytes);
    vkb_fuzz::Require(packet.properties.size() <= vkb::kMaxXmpProperties);
    const std::string guid(vkb::XmpFirstText(packet, "xmpNote:HasExtendedXMP"));
    reader.ReadExtension(bytes, guid, check);
    return 0;
}
