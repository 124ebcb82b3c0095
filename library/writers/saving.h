#pragma once

#include "interface/resource_manager.h"

namespace vkb {

// The report writers' layer: the installed page template and report texts.
class CSaving : public CResourceManager {
public:
    ~CSaving() override = default;
};

}  // namespace vkb
