#pragma once

#include <cstdint>
#include <string>

namespace vkb {

// What kind of file an Open found: the containers the library reads Exif
// from, the TIFF-based raw files that tell themselves apart in their header,
// and the kinds that are only named from their signature, so that a file
// without Exif can be said to be what it is. The record names them.
enum class FileKind : uint8_t {
    kUnknown,  // read, but no signature this library knows
    // Read for their Exif.
    kJpeg,
    kTiff,  // a TIFF structure at the start of the file; the record may name its raw kind
    kOrf,   // TIFF with the version "RO" or "RS"
    kRw2,   // TIFF with the version 0x55
    kCr2,   // TIFF with "CR" 2 behind the header
    kHeif,
    kAvif,
    kCr3,
    kPng,
    kWebp,
    kJxl,
    // Named from their signature only.
    kMp4,
    kMov,
    kPsd,
    kRaf,
    kCrw,
    kMrw,
    kX3f,
    kJp2,
    kGif,
    kBmp,
    kAvi,
};

// What an Open learned of its file besides the entries.
struct SourceFacts {
    // False when not even the file's first bytes could be read.
    bool read = false;
    FileKind kind = FileKind::kUnknown;
    // The system's error number when the file could not be opened; 0 when
    // it was opened, or refused for not being a regular file.
    int openError = 0;
    // The container's structure ends before it should: a JPEG whose
    // segments run off the end of the file, or into bytes that are no
    // marker, before its image data. Such a file is damaged, not one
    // without Exif.
    bool cut = false;
    // The XMP sidecar read beside the file (VKB_OPEN_XMP_SIDECAR), by its
    // path; empty when none was.
    std::string xmpSidecar;
};

}  // namespace vkb
