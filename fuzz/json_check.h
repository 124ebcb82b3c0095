// A strict JSON parse, for the fuzz targets that check what the library
// writes. It is built without the fuzzer's coverage (fuzz/CMakeLists.txt):
// the parser's own branches would otherwise steer the fuzzer and take most
// of its time, on records of megabytes.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace vkb_fuzz {

// The value `text` holds; throws, and so stops the fuzzer, on anything that
// is not strict JSON (RFC 8259, UTF-8).
nlohmann::json ParseJson(std::string_view text);

}  // namespace vkb_fuzz
