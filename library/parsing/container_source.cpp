#include "parsing/container_source.h"

#include "parsing/cr3_source.h"
#include "parsing/heif_source.h"
#include "parsing/iso_bmff.h"
#include "parsing/jpeg_source.h"
#include "parsing/jxl_source.h"
#include "parsing/png_source.h"
#include "parsing/tiff_source.h"
#include "parsing/webp_source.h"

namespace vkb {

namespace {

// A file without a container's signature: a JPEG file's Exif segment (the
// scan does not insist on the start-of-image marker), else a TIFF file.
ExifLocation FindJpegOrTiffExif(SourceFile& file, SourceFacts& facts) {
    ExifLocation jpeg = FindJpegExif(file, facts.cut);
    if (jpeg.result == 1) {
        facts.kind = FileKind::kJpeg;
        return jpeg;
    }
    ExifLocation tiff = FindTiffExif(file, facts.kind);
    if (tiff.result == 1) facts.cut = false;
    return tiff;
}

}  // namespace

ExifLocation FindContainerExif(SourceFile& file, Container container, SourceFacts& facts) {
    FileKind& kind = facts.kind;
    BoxBudget budget;
    switch (container) {
        case Container::kHeif:
        case Container::kAvif:
            kind = container == Container::kAvif ? FileKind::kAvif : FileKind::kHeif;
            return FindHeifExif(file, budget);
        case Container::kCr3:
            kind = FileKind::kCr3;
            return FindCr3Exif(file, budget);
        case Container::kPng:
            kind = FileKind::kPng;
            return FindPngExif(file);
        case Container::kWebp:
            kind = FileKind::kWebp;
            return FindWebpExif(file);
        case Container::kJxl:
            kind = FileKind::kJxl;
            return FindJxlExif(file, budget);
        case Container::kJxlCodestream:  // a bare codestream has no place for Exif
            kind = FileKind::kJxl;
            break;
        case Container::kMp4:
        case Container::kMov:  // a video has no Exif; its metadata is ReadQuickTime's
            kind = container == Container::kMov ? FileKind::kMov : FileKind::kMp4;
            break;
        case Container::kNone:
            return FindJpegOrTiffExif(file, facts);
    }
    return ExifLocation::Failed(VKB_E_NOT_EXIF);
}

int32_t WalkContainerExif(SourceFile& file, ExifLocation location, ValueArray& values,
                          DirectoryVisitor& visitor, EntryStore& staging) {
    if (file.Failed()) return -1;
    if (location.result != 1) return location.result;
    if (location.inMemory) file.OpenBytes(std::move(location.bytes));

    // One walk context for all the structures, so that the store's memory
    // budget counts them together.
    WalkContext walk{file, ByteOrder::kLittle, 0, visitor, staging, values};
    for (size_t i = 0; i < location.placeCount; ++i) {
        const TiffPlace& place = location.places[i];
        // The walk reads within the structure's chunk or box; a header that
        // does not fit there is Exif whose TIFF header is not valid.
        file.SetEnd(place.end);
        if (place.end < place.base || place.end - place.base < 8) return VKB_E_BAD_TIFF_HEADER;
        const TiffHeader header = ReadTiffHeader(
            file, place.base, place.rawFileVersions ? TiffVersions::kRawFile : TiffVersions::kExif);
        if (file.Failed()) return -1;
        if (header.result != 2) return header.result;
        visitor.OnTiffHeader(header.order);
        walk.order = header.order;
        walk.base = place.base;
        walk.walked.Clear();
        const int32_t result = WalkDirectory(walk, place.kind, header.firstOffset, place.base + 8);
        if (file.Failed()) return -1;
        if (result < 0) return result;
    }
    return 0;
}

}  // namespace vkb
