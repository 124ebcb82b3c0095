#pragma once

namespace vkb {

// Root of the library's class layers. Each layer overrides only the
// destructor, so that a layer's state is released with the layer.
class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

}  // namespace vkb
