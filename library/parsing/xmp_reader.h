#pragma once

// XMP packets into the entries of the XMP directory: one entry per
// property (docs/json.md, "The XMP directory"), and a note when a packet
// is damaged. A packet too large for its JPEG segment comes in two blocks,
// the main packet and its extension; the extension's properties join the
// main packet's only when the main packet names the extension's GUID.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/directory_walk.h"
#include "parsing/xmp_packet.h"

namespace vkb {

// The key of the note a damaged packet leaves in the directory: no
// property's key, which always has a prefix.
inline constexpr std::string_view kXmpWarningKey = "Warning";

// The entries of `packet`, handed to `visitor` in the packet's order.
void ReportXmpPacket(const XmpPacket& packet, DirectoryVisitor& visitor);

// The value text of a property: a simple value as it stands, the items of
// a Bag or Seq joined by ", ", an Alt's x-default item (or its item without
// a language); empty for an Alt without either. A list is joined in
// `joined`, which the text then views.
std::string_view XmpValueText(const XmpProperty& property, std::string& joined);

// The XMP of one Open: main packets, sidecars and extensions in the order
// the containers find them.
class XmpReader {
public:
    // `parser`, when given, is the caller's to keep from one Open to the
    // next; without it the reader makes one of its own for its packets.
    explicit XmpReader(XmpParser* parser = nullptr) : parser_(parser != nullptr ? parser : &ownParser_) {}

    void ReadMain(std::span<const uint8_t> bytes, DirectoryVisitor& visitor);
    // An extension's GUID is compared with the main packet's
    // xmpNote:HasExtendedXMP; one met before its main packet waits for it.
    void ReadExtension(std::span<const uint8_t> bytes, std::string_view guid, DirectoryVisitor& visitor);

private:
    void ReadExtensionIfNamed(std::span<const uint8_t> bytes, std::string_view guid,
                              DirectoryVisitor& visitor);

    XmpParser ownParser_;
    XmpParser* parser_;
    std::string expectedGuid_;  // uppercase; the last main packet's
    bool mainRead_ = false;
    bool extensionRead_ = false;
    std::vector<uint8_t> waitingExtension_;
    std::string waitingGuid_;
};

// Whether two GUIDs of hexadecimal digits are the same, whatever the case
// of their letters.
bool SameGuid(std::string_view a, std::string_view b);

}  // namespace vkb
