#pragma once

#include "writers/saving.h"

namespace vkb {

// The thumbnail layer; it keeps no state of its own between opens.
class CThumbnail : public CSaving {
public:
    ~CThumbnail() override = default;
};

}  // namespace vkb
