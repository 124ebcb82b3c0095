#pragma once

// A record of everything the library answers for one photograph: every
// command's result code and every byte it hands out or writes, so that two
// runs can be compared byte for byte.

#include <string>

#include "vkbcore.h"

namespace vkbtest {

// A caller's way into the library: a context of its own, or (null) the
// default context of the three exports.
class Caller {
public:
    explicit Caller(VkbContext* context) : context_(context) {}

    int32_t Initialize(const char16_t* name) const;
    int32_t Begin(uint32_t command, void* request) const;

private:
    VkbContext* context_;
};

// Loads `module` into the caller (unloading what it held), then runs every
// command over `photo`: Open with and without the thumbnail and units, text
// enumeration both ways, raw enumeration, the thumbnail, the checksum, the
// file version of the module, and the CSV, HTML and office reports written
// into `folder` (the thumbnail is copied next to the pages). The record
// holds the results and the bytes, the written files read back; it names no
// path of `folder`, so records made in different folders compare equal.
std::string Transcript(const Caller& caller, const char* module, const std::string& photo,
                       const std::string& folder);

}  // namespace vkbtest
