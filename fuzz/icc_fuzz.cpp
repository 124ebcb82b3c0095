// ICC profiles from any bytes. Every entry's raw bytes lie inside the
// profile, and a profile gives each field at most once (the other
// languages of a text are keyed KEY-LANGUAGE-COUNTRY).
#include <cstdint>
#include <iterator>

#include "metadata_fuzz.h"
#include "parsing/icc_fields.h"
#include "parsing/icc_reader.h"

namespace {

struct IccCheck : vkb_fuzz::MetadataCheck {
    using MetadataCheck::MetadataCheck;
    size_t seen[std::size(vkb::kIccFieldKeys)] = {};
    void OnMetadataEntry(const vkb::MetadataEntry& e) override {
        MetadataCheck::OnMetadataEntry(e);
        for (size_t i = 0; i < std::size(vkb::kIccFieldKeys); ++i)
            if (e.key == vkb::kIccFieldKeys[i]) vkb_fuzz::Require(++seen[i] == 1);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    IccCheck check(vkb::kIfdIccProfile, bytes, true);
    vkb::ReadIccProfile(bytes, nullptr, check);
    return 0;
}
