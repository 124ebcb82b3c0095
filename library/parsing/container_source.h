#pragma once

#include <cstdint>

#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "parsing/container_detect.h"
#include "parsing/directory_walk.h"
#include "parsing/exif_location.h"
#include "platform/source_file.h"

namespace vkb {

// Where the Exif of a file of a known container lies (`container` is not
// kNone), or why it cannot be read.
ExifLocation FindContainerExif(SourceFile& file, Container container);

// Walks the TIFF structures of a container into `staging`, each from its own
// header, one after the other into the same store. An in-memory location
// has its bytes served by `file` from here on. Returns 0, or the result
// code of the location, of a TIFF header (-1 or -102) or of the walk.
int32_t WalkContainerExif(SourceFile& file, ExifLocation location, ValueArray& values,
                          DirectoryVisitor& visitor, EntryStore& staging);

}  // namespace vkb
