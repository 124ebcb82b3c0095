#pragma once

#include "exif/file_kind.h"
#include "platform/source_file.h"

namespace vkb {

// What a file is by the signature of its first bytes, for a file whose Exif
// no reader found: a JPEG without an Exif segment, a video, a format the
// library does not read. kUnknown when no signature matches.
FileKind SignatureKind(SourceFile& file);

}  // namespace vkb
