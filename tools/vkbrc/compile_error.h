#pragma once

#include <stdexcept>
#include <string>

namespace vkbrc {

// A fault in a module's sources; the message names the file and what is
// wrong, and the build stops on it.
class CompileError : public std::runtime_error {
public:
    explicit CompileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vkbrc
