#pragma once

#include <cstdint>

namespace vkb {

// The file version query. Holds nothing: every call reads the file afresh.
class CFileBoxA {
public:
    // The four numbers of the file version of the file named by the
    // NUL-terminated UTF-16 name or path (a bare name is searched for,
    // module_search.h). Writes each output that is not null and returns 0;
    // -1 with every output untouched when the file has no version we read.
    int32_t GetFileVersion(const char16_t* path, int32_t* major, int32_t* minor, int32_t* build,
                           int32_t* revision) const;
};

}  // namespace vkb
