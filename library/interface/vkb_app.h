#pragma once

#include "interface/exif.h"

namespace vkb {

// The one application object of the library: constructed when the library
// is loaded, destroyed (freeing every store and unloading the language
// module) when it is unloaded.
class CVkbApp {
public:
    CExif& exif() { return exif_; }

private:
    CExif exif_;
};

CVkbApp& TheApp();

}  // namespace vkb
