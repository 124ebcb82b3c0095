#pragma once

#include "parsing/directory_walk.h"
#include "parsing/iso_bmff.h"
#include "parsing/quicktime_entries.h"
#include "platform/source_file.h"

namespace vkb {

// The user data box ('udta') of a movie: its texts ('\xA9mak', '\xA9xyz',
// ...), a 3GPP location ('loci'), an XMP packet ('XMP_'), and the metadata
// box within it.
void ReadUserData(SourceFile& file, const Box& udta, BoxBudget& budget, QuickTimeEntries& entries,
                  DirectoryVisitor& visitor);

// A metadata box ('meta'): QuickTime metadata ('hdlr' 'mdta', 'keys',
// 'ilst' items numbered by key) as phones write it, or an item list of
// four-character codes ('hdlr' 'mdir').
void ReadMetadata(SourceFile& file, const Box& meta, BoxBudget& budget, QuickTimeEntries& entries);

// Whether `box` is the 'uuid' box of an XMP packet; and the packet handed
// to the visitor as a block.
bool IsXmpBox(const Box& box);
void HandXmp(SourceFile& file, const Box& box, DirectoryVisitor& visitor);

}  // namespace vkb
