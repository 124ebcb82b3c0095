#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "exif/tiff_types.h"
#include "vkbcore.h"

namespace vkb {

// One TIFF structure of a container: its header at `base`, every offset in
// it counting from there, and the kind of directory its first offset leads
// to (IFD0 for most; a CR3 keeps its Exif and GPS directories behind TIFF
// headers of their own).
struct TiffPlace {
    uint64_t base = 0;
    IfdKind kind = kIfdTiff;
    // A TIFF file's own header may carry the version of a raw format (ORF,
    // RW2); a header inside a container says 42.
    bool rawFileVersions = false;
    // Where the chunk or box that holds the structure ends: nothing at or
    // past it is read, whatever the structure's offsets say. A structure
    // that is the file, or that was rebuilt in memory, ends with it.
    uint64_t end = UINT64_MAX;
};

// Where a container reader found the Exif. The places lie in the file, or,
// when `inMemory`, in `bytes`: a payload that the container held compressed
// or in pieces, rebuilt.
struct ExifLocation {
    static constexpr size_t kMaxPlaces = 3;

    int32_t result = VKB_E_NOT_EXIF;  // 1 found; otherwise the Open's result
    std::array<TiffPlace, kMaxPlaces> places{};
    size_t placeCount = 0;
    bool inMemory = false;
    std::vector<uint8_t> bytes;

    static ExifLocation Failed(int32_t code) {
        ExifLocation location;
        location.result = code;
        return location;
    }
    static ExifLocation InFile(uint64_t base, uint64_t end = UINT64_MAX) {
        ExifLocation location;
        location.Add({base, kIfdTiff, false, end});
        return location;
    }
    // The TIFF structure that is the file itself.
    static ExifLocation TiffFile() {
        ExifLocation location;
        location.Add({0, kIfdTiff, true});
        return location;
    }
    static ExifLocation InMemory(std::vector<uint8_t> bytes, uint64_t base) {
        ExifLocation location = InFile(base);
        location.inMemory = true;
        location.bytes = std::move(bytes);
        return location;
    }
    void Add(TiffPlace place) {
        if (placeCount == kMaxPlaces) return;
        places[placeCount++] = place;
        result = 1;
    }
};

}  // namespace vkb
