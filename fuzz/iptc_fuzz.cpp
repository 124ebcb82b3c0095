// IPTC IIM streams from any bytes. Every dataset's entry views its bytes
// inside the stream, its tag is the record and dataset it was read under,
// and a stream gives no more entries than its bound and a note.
#include <cstdint>

#include "metadata_fuzz.h"
#include "parsing/iptc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    vkb_fuzz::MetadataCheck check(vkb::kIfdIptc, bytes, true);
    vkb::ReadIptc(bytes, nullptr, check);
    // A dataset takes five bytes at least; a note may follow the last.
    vkb_fuzz::Require(check.entries <= size / 5 + 1);
    vkb_fuzz::Require(check.entries <= vkb::kMaxIptcDatasets + 1);
    return 0;
}
