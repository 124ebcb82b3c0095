#pragma once

#include <array>
#include <cstdint>

// The start-up choice of language; its number also goes into report names.
enum class DisplayMode : int32_t { Japanese = 0, English = 1, Raw = 2 };

// The module the library loads for each mode; Raw loads none.
constexpr const char* ModuleName(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Japanese:
            return "vkb4jpn.dll";
        case DisplayMode::English:
            return "vkb4enu.dll";
        case DisplayMode::Raw:
            break;
    }
    return "";
}

struct ListColumn {
    const char* heading;
    int width;  // pixels
};

using ListColumns = std::array<ListColumn, 4>;

constexpr ListColumns kRenderedColumns = {{{"Kind", 60}, {"Tag", 60}, {"IFD NAME", 200}, {"IFD Value", 800}}};
constexpr ListColumns kRawColumns = {{{"Tag", 60}, {"Type", 80}, {"Count", 60}, {"IFD Value", 920}}};

constexpr const ListColumns& ColumnsOf(DisplayMode mode) {
    return mode == DisplayMode::Raw ? kRawColumns : kRenderedColumns;
}
