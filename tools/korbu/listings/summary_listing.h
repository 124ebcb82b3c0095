#pragma once

// The summary fields chosen with -t, below the listing of a file's entries:
// a heading line, then one line per field the file has, name and value.

#include <string>

#include "listings/record_view.h"
#include "listings/tag_selection.h"

namespace korbu {

void AppendSummaryListing(std::string& out, const RecordView& record, const TagSelection& selection);

}  // namespace korbu
