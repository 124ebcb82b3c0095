#pragma once

#include <string>

#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// An editor that must not write into a raw file keeps its XMP beside it:
// NAME.EXT.xmp, or NAME.xmp in place of the extension, in either case of
// "xmp". The first of these beside `path` that is a regular file is read
// with `file` (which must not be open for the photo any more), at most
// limits::kMaxMetadataBlockBytes, and handed as a kXmp block of origin
// kSidecar, when the visitor wants metadata. Returns its path, or empty
// when none was read.
std::string ReadXmpSidecar(SourceFile& file, const std::string& path, DirectoryVisitor& visitor);

}  // namespace vkb
