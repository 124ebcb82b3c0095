#pragma once

// Shared libraries of the system that only a few files need (the
// decompressors of payloads some containers keep compressed), opened the
// first time one is needed rather than by every program that loads this
// library: each library loaded at start costs a short program's run a
// tenth of a millisecond or more.

#include <string>

namespace vkb {

// The library of `soname`, opened once for the life of the process, or
// nullptr when it is not installed. The name is looked up as the system's
// loader does (never relative to the current folder). Safe from any thread.
void* OpenSystemLibrary(const char* soname);

// The function `name` of an opened library as a pointer of type F, or
// nullptr.
void* FindSymbol(void* library, const char* name);

template <typename F>
bool FindFunction(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(FindSymbol(library, name));
    return out != nullptr;
}

}  // namespace vkb
