/*
 * Prints a table of raw entries to a stream the caller opened: the constructor writes the heading,
 * and each Row call adds one line.
 */
#include "raw_listing.h"

#include <string>

namespace korbu {

RawListing::RawListing(std::FILE* out) : out_(out) {
    std::fprintf(out_, "%-6s  %-9s  %10s  %s\n", "Tag", "Type", "Count", "Value");
}

void RawListing::Row(const vkbclient::RawEntry& entry) {
    std::fprintf(out_, "0x%04x  %-9s  %10u  ", entry.tag, vkbclient::TypeName(entry.type).c_str(), entry.count);
    const std::string value = vkbclient::RawValueText(entry);
    // Written by length, so a NUL inside the value does not end it early.
    std::fwrite(value.data(), 1, value.size(), out_);
    std::fputc('\n', out_);
}

}  // namespace korbu
