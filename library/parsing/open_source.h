#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "exif/entry_store.h"
#include "exif/file_kind.h"
#include "exif/value_array.h"
#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// Opens the file at `path` (UTF-8) with `file`, finds its TIFF structure and
// walks it into `staging`, converting each entry's values into `values`;
// the file is closed again before returning. Both are the caller's, kept
// from one Open to the next so that their buffers are allocated once.
// Returns the walk's result (0) or a negative result code; `facts`, when
// given, learns what the file is, whatever the result.
int32_t OpenSource(SourceFile& file, ValueArray& values, const std::string& path, DirectoryVisitor& visitor,
                   EntryStore& staging, SourceFacts* facts = nullptr);

// OpenSource over `bytes` held by the caller, read during the call only.
int32_t OpenMemorySource(SourceFile& file, ValueArray& values, std::span<const uint8_t> bytes,
                         DirectoryVisitor& visitor, EntryStore& staging, SourceFacts* facts = nullptr);

}  // namespace vkb
