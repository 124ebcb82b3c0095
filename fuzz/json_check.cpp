/*
 * Wraps nlohmann's parser for the fuzz targets.
 */
#include "json_check.h"

namespace vkb_fuzz {

// Parse's defaults keep this strict: exceptions on, comments refused.
nlohmann::json ParseJson(std::string_view text) {
    return nlohmann::json::parse(text);
}

}  // namespace vkb_fuzz
