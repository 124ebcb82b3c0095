#pragma once

#include <cstdint>

// Command ids of the main dialog's menu and of its About entry beside the
// window's own commands.
inline constexpr uint32_t ID_FILE_OPEN = 57601;
inline constexpr uint32_t ID_SAVE_HTML = 32777;
inline constexpr uint32_t ID_SAVE_HTML_MSO = 32776;
inline constexpr uint32_t ID_SAVE_CSV = 32775;
inline constexpr uint32_t ID_APP_ABOUT = 57664;
inline constexpr uint32_t IDM_ABOUTBOX = 16;  // window command: the About box

// The About entry's text, in the Help menu and among the window's commands.
inline constexpr const char* kAboutEntryText = "バージョン情報 TestKorbu(&A)...";
