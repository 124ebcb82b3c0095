#pragma once

#include "interface/exif.h"
#include "interface/file_box.h"

namespace vkb {

// The one application object of the library: constructed when the library
// is loaded, destroyed (freeing every store and unloading the language
// module) when it is unloaded.
class CVkbApp {
public:
    CExif& exif() { return exif_; }
    const CFileBoxA& fileBox() const { return fileBox_; }

private:
    CExif exif_;
    CFileBoxA fileBox_;  // destroyed first
};

CVkbApp& TheApp();

}  // namespace vkb
