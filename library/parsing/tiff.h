#pragma once

#include "thumbnail/thumbnail.h"

namespace vkb {

// The parsing layer: source loading and the directory walk (tiff_source.h,
// directory_walk.h) run on its behalf; it holds nothing itself.
class CTiff : public CThumbnail {
public:
    ~CTiff() override = default;
};

}  // namespace vkb
