/*
 * Finds the checksum expected of a language module by its file name, and gives no value for a name
 * that is neither of the two known ones.
 */
#include "module_check.h"

#include <array>

#include "module_checksums.h"

namespace {

// The checksums of this build's modules: English first, then Japanese.
constexpr std::array<uint32_t, 2> ModuleChecksum = {kModuleChecksums[0], kModuleChecksums[1]};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, whatever the locale: 'V' equals 'v', and other bytes must match
        // exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<uint32_t> ExpectedModuleChecksum(std::string_view name) {
    if (SameIgnoringCase(name, "vkb4enu.dll")) return ModuleChecksum[0];
    if (SameIgnoringCase(name, "vkb4jpn.dll")) return ModuleChecksum[1];
    return std::nullopt;
}
