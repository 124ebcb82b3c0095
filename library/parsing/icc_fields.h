#pragma once

// The entries of the ICC profile directory: the header's fields and the
// text tags, each with its English key. A field's place in this table is
// its name's string id past kIccNameIdBase (exif/tag_space.h).

#include <cstdint>
#include <iterator>
#include <string_view>

namespace vkb {

enum class IccField : uint8_t {
    kProfileSize,
    kProfileCmmType,
    kProfileVersion,
    kProfileClass,
    kColorSpaceData,
    kProfileConnectionSpace,
    kProfileDateTime,
    kProfileFileSignature,
    kPrimaryPlatform,
    kDeviceManufacturer,
    kDeviceModel,
    kRenderingIntent,
    kProfileCreator,
    kProfileId,
    kTagCount,
    kProfileDescription,
    kProfileCopyright,
    kDeviceMfgDesc,
    kDeviceModelDesc,
    kWarning,
};

inline constexpr std::string_view kIccFieldKeys[] = {
    "ProfileSize",      "ProfileCMMType",
    "ProfileVersion",   "ProfileClass",
    "ColorSpaceData",   "ProfileConnectionSpace",
    "ProfileDateTime",  "ProfileFileSignature",
    "PrimaryPlatform",  "DeviceManufacturer",
    "DeviceModel",      "RenderingIntent",
    "ProfileCreator",   "ProfileID",
    "TagCount",         "ProfileDescription",
    "ProfileCopyright", "DeviceMfgDesc",
    "DeviceModelDesc",  "Warning",
};

static_assert(std::size(kIccFieldKeys) == static_cast<size_t>(IccField::kWarning) + 1);

constexpr std::string_view KeyOf(IccField field) {
    return kIccFieldKeys[static_cast<size_t>(field)];
}

}  // namespace vkb
