/*
 * Reads a container's Exif in two steps joined by an ExifLocation. The first picks the reader for
 * the container, which reports where TIFF structures begin; the second reads the header and
 * directory at each of those places into one store.
 */
#include "parsing/container_source.h"

#include "parsing/cr3_source.h"
#include "parsing/heif_source.h"
#include "parsing/iso_bmff.h"
#include "parsing/jxl_source.h"
#include "parsing/png_source.h"
#include "parsing/tiff_source.h"
#include "parsing/webp_source.h"

namespace vkb {

ExifLocation FindContainerExif(SourceFile& file, Container container) {
    // Made afresh for each call and passed by reference, so one file's box readers draw on a
    // single count.
    BoxBudget budget;
    switch (container) {
        case Container::kHeif:
            return FindHeifExif(file, budget);
        case Container::kCr3:
            return FindCr3Exif(file, budget);
        case Container::kPng:
            return FindPngExif(file);
        case Container::kWebp:
            return FindWebpExif(file);
        case Container::kJxl:
            return FindJxlExif(file, budget);
        case Container::kJxlCodestream:  // a bare codestream has no place for Exif
        case Container::kNone:
            break;
    }
    return ExifLocation::Failed(VKB_E_NOT_EXIF);
}

int32_t WalkContainerExif(SourceFile& file, ExifLocation location, ValueArray& values,
                          DirectoryVisitor& visitor, EntryStore& staging) {
    // Checked before the location's own result: a read error during the search gives -1, not the
    // code the search ended with.
    if (file.Failed()) return -1;
    if (location.result != 1) return location.result;
    // Must precede the first header read, because the places are then positions within these
    // bytes.
    if (location.inMemory) file.OpenBytes(std::move(location.bytes));

    // One walk context for all the structures, so that the store's memory
    // budget counts them together.
    WalkContext walk{file, ByteOrder::kLittle, 0, visitor, staging, values};
    for (size_t i = 0; i < location.placeCount; ++i) {
        const TiffPlace& place = location.places[i];
        const TiffHeader header = ReadTiffHeader(file, place.base);
        if (file.Failed()) return -1;
        if (header.result != 2) return header.result;
        visitor.OnTiffHeader(header.order);
        walk.order = header.order;
        walk.base = place.base;
        // The last argument is the position just past the 8-byte TIFF header: 108 for a base of
        // 100.
        const int32_t result = WalkDirectory(walk, place.kind, header.firstOffset, place.base + 8);
        if (file.Failed()) return -1;
        if (result < 0) return result;
    }
    return 0;
}

}  // namespace vkb
