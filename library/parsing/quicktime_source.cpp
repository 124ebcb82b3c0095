#include "parsing/quicktime_source.h"

#include "parsing/container_limits.h"
#include "parsing/iso_bmff.h"
#include "parsing/quicktime_entries.h"
#include "parsing/quicktime_metadata.h"
#include "parsing/quicktime_track.h"

namespace vkb {

namespace {

// The movie box: its header, its tracks (the first limits::kMaxVideoTracks
// of them), its user data and its metadata, each where it stands.
//
//   moov
//   ├── mvhd
//   ├── trak ── tkhd, mdia ── mdhd, hdlr, minf ── stbl ── stsd, stts
//   ├── udta ── ©xyz, ©mak, ..., loci, XMP_, meta
//   └── meta ── hdlr, keys, ilst
void ReadMovie(SourceFile& file, const Box& moov, BoxBudget& budget, QuickTimeEntries& entries,
               DirectoryVisitor& visitor) {
    BoxCursor children(file, moov, 0, budget);
    uint32_t tracks = 0;
    bool headerRead = false;
    while (const auto box = children.Next()) {
        switch (box->type) {
            case FourCc("mvhd"):
                if (!headerRead) ReadMovieHeader(file, *box, entries);
                headerRead = true;
                break;
            case FourCc("trak"):
                if (tracks++ < limits::kMaxVideoTracks) ReadTrack(file, *box, budget, entries);
                break;
            case FourCc("udta"):
                ReadUserData(file, *box, budget, entries, visitor);
                break;
            case FourCc("meta"):
                ReadMetadata(file, *box, budget, entries);
                break;
            default:
                if (IsXmpBox(*box)) HandXmp(file, *box, visitor);
                break;
        }
    }
}

}  // namespace

void ReadQuickTime(SourceFile& file, DirectoryVisitor& visitor) {
    BoxBudget budget;
    QuickTimeEntries entries(visitor);
    BoxCursor top(file, 0, file.Size(), budget);
    bool movieRead = false;
    while (const auto box = top.Next()) {
        if (box->type == FourCc("moov") && !movieRead) {
            ReadMovie(file, *box, budget, entries, visitor);
            movieRead = true;
        } else if (IsXmpBox(*box)) {
            HandXmp(file, *box, visitor);
        }
    }
}

}  // namespace vkb
