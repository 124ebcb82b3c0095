/*
 * Narrows the search from the top of the file to 'moov' to the Canon box, then notes where the
 * TIFF boxes lie and leaves their content to WalkContainerExif. The three cursors share one
 * budget, so the headers they read count together.
 */
#include "parsing/cr3_source.h"

#include <algorithm>

namespace vkb {

namespace {

// 85c0b687-820f-11e0-8111-f4ce462b6a48: the user type of Canon's box.
constexpr std::array<uint8_t, 16> kCanonUuid = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                                0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};

// The TIFF boxes in the order they are placed, with the kind of directory
// each header's first offset leads to.
struct TiffBox {
    uint32_t type;
    IfdKind kind;
};
constexpr TiffBox kTiffBoxes[] = {
    {FourCc("CMT1"), kIfdTiff},
    {FourCc("CMT2"), kIfdExif},
    {FourCc("CMT4"), kIfdGps},
};
// Each table row can add one place, so a longer table must still fit the location.
static_assert(std::size(kTiffBoxes) <= ExifLocation::kMaxPlaces);

}  // namespace

ExifLocation FindCr3Exif(SourceFile& file, BoxBudget& budget) {
    BoxCursor top(file, 0, file.Size(), budget);
    const auto moov = top.Find(FourCc("moov"));
    if (!moov) return ExifLocation::Failed(VKB_E_NOT_EXIF);

    std::optional<Box> canon;
    BoxCursor inMoov(file, *moov, 0, budget);
    while (const auto box = inMoov.Next()) {
        if (box->type == FourCc("uuid") && box->userType == kCanonUuid) {
            canon = box;
            break;
        }
    }
    if (!canon) return ExifLocation::Failed(VKB_E_NOT_EXIF);

    std::array<std::optional<Box>, std::size(kTiffBoxes)> found{};
    BoxCursor inCanon(file, *canon, 0, budget);
    while (const auto box = inCanon.Next()) {
        // The first box of a type wins; a later duplicate is ignored.
        for (size_t i = 0; i < std::size(kTiffBoxes); ++i)
            if (box->type == kTiffBoxes[i].type && !found[i]) found[i] = box;
    }
    ExifLocation location;
    // Table order decides: boxes stored as CMT4, CMT1 are placed CMT1 first, and an absent CMT2 is
    // skipped. Each box's end bounds its walk.
    for (size_t i = 0; i < std::size(kTiffBoxes); ++i)
        if (found[i]) location.Add({found[i]->content, kTiffBoxes[i].kind, false, found[i]->end});
    return location;
}

}  // namespace vkb
