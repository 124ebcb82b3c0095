#pragma once

#include <array>
#include <cstdint>

#include "command_ids.h"

// The main dialog's menu: each item under its menu, with its command id;
// id 0 is a separator.
struct MenuItem {
    const char* menu;
    const char* text;
    uint32_t id;
};

inline constexpr std::array<MenuItem, 6> kMainMenu = {{
    {"ファイル(&F)", "開く(&O)", ID_FILE_OPEN},
    {"ファイル(&F)", nullptr, 0},
    {"ファイル(&F)", "HTML保存", ID_SAVE_HTML},
    {"ファイル(&F)", "HTML保存 (MSO)", ID_SAVE_HTML_MSO},
    {"ファイル(&F)", "CSV保存", ID_SAVE_CSV},
    {"ヘルプ(&H)", kAboutEntryText, ID_APP_ABOUT},
}};
