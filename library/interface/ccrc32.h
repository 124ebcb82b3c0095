#pragma once

#include "platform/object.h"

namespace vkb {

// Lowest layer of the working object: the file checksum.
class CCRC32 : public CObject {
public:
    ~CCRC32() override = default;
};

}  // namespace vkb
