#include "raw_listing.h"

#include <cstdio>

namespace korbu {

std::string FormatRawListing(const std::vector<RawRow>& rows) {
    char line[128];
    std::snprintf(line, sizeof line, "%-6s  %-9s  %10s  %s\n", "Tag", "Type", "Count", "Value");
    std::string out = line;
    for (const RawRow& row : rows) {
        std::snprintf(line, sizeof line, "0x%04x  %-9s  %10u  ", row.tag, vkbclient::TypeName(row.type).c_str(), row.count);
        out += line;
        out += vkbclient::RawValueText(row.View());
        out += '\n';
    }
    return out;
}

}  // namespace korbu
