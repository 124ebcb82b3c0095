#pragma once

#include "exif/file_kind.h"
#include "parsing/container_detect.h"
#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// Hands `visitor` the blocks of metadata beyond the Exif that the file
// holds (XMP packets, IPTC streams, ICC profiles), each where its container
// keeps it, when the visitor wants them; a block that is damaged or past
// its limit is left out, and nothing that fails here fails the Open. A file
// without a container's signature is looked at as the `kind` the Exif
// readers found it to be: a JPEG, or a TIFF-based file. Reads the whole
// file: call it before the walk narrows what the file serves.
void FindContainerMetadata(SourceFile& file, Container container, FileKind kind, DirectoryVisitor& visitor);

}  // namespace vkb
