#pragma once

#include <string>
#include <string_view>

#include "exif/entry_store.h"
#include "exif/file_kind.h"

namespace vkb {

// The record's "container": the lowercase word of a kind ("jpeg", "heif",
// "mp4", ...; "unknown" for a file no signature names). A TIFF file names
// the raw format its first directory shows, when it shows one: DNG by its
// DNGVersion, the others by the camera's Make together with a sign that
// the file holds raw data. `ifd0` is null when the file was not read.
std::string_view ContainerName(FileKind kind, const EntryStore* entries);

// How a message names the kind, after the article it is spoken with: "a
// JPEG", "an MP4", "a Fujifilm RAF", ...
std::string NameWithArticle(FileKind kind);

// Whether the library reads the kind's Exif: a file of such a kind without
// Exif is a photograph that has none, not a file of another sort.
bool IsReadKind(FileKind kind);

// Whether the kind is a video (MP4, with M4V and 3GP, and QuickTime MOV):
// its metadata is read from its boxes, and it never holds Exif.
bool IsVideoKind(FileKind kind);

}  // namespace vkb
