/*
 * Prints a file's raw entries as a table, straight to a stream: the constructor fixes the width of
 * the first column and writes the heading, then each Row call prints one entry.
 */
#include "listings/raw_listing.h"

#include <algorithm>
#include <string>

#include "listings/directory_names.h"
#include "listings/display_width.h"
#include "listings/visible_text.h"

namespace korbu {

namespace {

constexpr const char* kDirectoryHeading = "Directory";

}  // namespace

RawListing::RawListing(std::span<const uint32_t> kinds, std::FILE* out)
    : kinds_(kinds), out_(out), kindWidth_(DisplayWidth(kDirectoryHeading)) {
    // Measured before the heading goes out, since printed lines cannot be widened later.
    for (const uint32_t kind : kinds_) kindWidth_ = std::max(kindWidth_, DisplayWidth(NameOfDirectory(kind)));
    std::fprintf(out_, "%s  %-6s  %-9s  %10s  %s\n", PadToWidth(kDirectoryHeading, kindWidth_).c_str(), "Tag",
                 "Type", "Count", "Value");
}

void RawListing::Row(const vkbclient::RawEntry& entry) {
    // Entries and kinds are matched by position alone, so Row must be called once for each entry,
    // in order.
    const char* directory = next_ < kinds_.size() ? NameOfDirectory(kinds_[next_]) : "unknown";
    ++next_;
    std::fprintf(out_, "%s  0x%04x  %-9s  %10u  ", PadToWidth(directory, kindWidth_).c_str(), entry.tag,
                 vkbclient::TypeName(entry.type).c_str(), entry.count);
    const std::string value = VisibleText(vkbclient::RawValueText(entry));
    std::fwrite(value.data(), 1, value.size(), out_);
    std::fputc('\n', out_);
}

}  // namespace korbu
