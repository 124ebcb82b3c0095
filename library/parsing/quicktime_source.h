#pragma once

#include "parsing/directory_walk.h"
#include "platform/source_file.h"

namespace vkb {

// The metadata of a QuickTime movie or an MP4 file (M4V, 3GP), handed to
// the visitor as entries of the QuickTime directory and, for an XMP packet,
// as a block. Only the top level's box headers are read to find the movie
// box ('moov'), wherever it stands: the media data ('mdat') before it is
// passed over by its size, so that a 4 GB video costs what its 'moov' does.
// A broken box ends the level it stands in, and what was found before it
// stays.
void ReadQuickTime(SourceFile& file, DirectoryVisitor& visitor);

}  // namespace vkb
