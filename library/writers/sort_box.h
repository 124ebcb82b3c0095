#pragma once

#include "platform/object.h"

namespace vkb {

// Base of the report's text file helper; it carries nothing of its own.
class CSortBox : public CObject {
public:
    ~CSortBox() override = default;
};

}  // namespace vkb
