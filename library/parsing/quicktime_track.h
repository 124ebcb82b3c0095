#pragma once

#include "parsing/iso_bmff.h"
#include "parsing/quicktime_entries.h"
#include "platform/source_file.h"

namespace vkb {

// The movie header ('mvhd'): its creation and modification times, time
// scale and duration (in seconds).
void ReadMovieHeader(SourceFile& file, const Box& mvhd, QuickTimeEntries& entries);

// One track ('trak'): its handler, then its header's id, size and rotation,
// its media header's time scale, duration and language, the codec of its
// first sample entry, and a video track's frame rate where it is constant.
// Only the path 'trak' > 'mdia' > 'minf' > 'stbl' is followed.
void ReadTrack(SourceFile& file, const Box& trak, BoxBudget& budget, QuickTimeEntries& entries);

}  // namespace vkb
