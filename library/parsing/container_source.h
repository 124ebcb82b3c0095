#pragma once

#include <cstdint>

#include "exif/entry_store.h"
#include "exif/file_kind.h"
#include "exif/value_array.h"
#include "parsing/container_detect.h"
#include "parsing/directory_walk.h"
#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// Where the Exif of a file lies, or why it cannot be read: the reader of
// its container finds it. A file without a container's signature (kNone)
// is given to the JPEG reader, then to the TIFF reader. `facts` learns what
// the file is, as far as the readers tell.
ExifLocation FindContainerExif(SourceFile& file, Container container, SourceFacts& facts);

// Walks the TIFF structures a reader found into `staging`, each from its own
// header, one after the other into the same store: the one walk of every
// container. An in-memory location has its bytes served by `file` from here
// on. Returns 0, or the result code of the location, of a TIFF header (-1 or
// -102) or of the walk.
int32_t WalkContainerExif(SourceFile& file, ExifLocation location, ValueArray& values,
                          DirectoryVisitor& visitor, EntryStore& staging);

}  // namespace vkb
