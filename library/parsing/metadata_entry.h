#pragma once

// What the readers of metadata beyond the Exif directories hand the later
// stages of an Open: whole blocks as a container holds them (an XMP packet,
// IPTC datasets, an ICC profile), and the entries read out of them.

#include <cstdint>
#include <span>
#include <string_view>

#include "exif/byte_order.h"
#include "exif/tiff_types.h"

namespace vkb {

// The forms of block a container can hold beside its Exif.
enum class MetadataFormat : uint8_t {
    kXmp,           // an XMP packet (UTF-8 XML), the main one
    kXmpExtension,  // the rest of an XMP packet too large for its segment, joined; `guid` names it
    kIptc,          // IPTC IIM datasets (the 0x1C-tagged stream)
    kIccProfile,    // an ICC profile, whole
};

// Where a block came from, for the record to say.
enum class MetadataOrigin : uint8_t {
    kFile,     // inside the file opened
    kSidecar,  // a NAME.xmp beside it
};

// One block, held by the caller during the call only.
struct MetadataBlock {
    MetadataFormat format = MetadataFormat::kXmp;
    MetadataOrigin origin = MetadataOrigin::kFile;
    std::span<const uint8_t> bytes;
    std::string_view guid;  // kXmpExtension: the 32 hexadecimal digits its chunks carried
};

// One entry of a metadata directory. Texts and bytes are the caller's for
// the call only; the store copies what it keeps, cut to an entry's limits.
struct MetadataEntry {
    IfdKind directory = kIfdXmp;
    uint16_t tag = 0;                   // the format's number where it has one (IPTC 2:25 is 0x0219); else 0
    uint16_t type = kTypeUndefined;     // a TIFF type code for `raw`: kTypeAscii for text
    uint32_t count = 0;                 // elements of `type` in `raw`
    ByteOrder order = ByteOrder::kBig;  // of `raw`'s numbers, and of the raw listing's fields
    std::string_view key;               // the stable English key: "dc:subject", "Keywords"
    std::string_view name;              // the name shown; empty: the key
    std::string_view value;             // the value text, UTF-8
    std::span<const uint8_t> raw;       // the value's bytes as stored
    // `raw` holds a list: ASCII texts, each ended by a NUL (an XMP Bag or
    // Seq), which the record's "values" gives as an array.
    bool list = false;
    // The language module's string for the name shown, when the reader's
    // table has one (a maker note's entries); 0: `name` as given.
    uint16_t nameId = 0;
};

}  // namespace vkb
