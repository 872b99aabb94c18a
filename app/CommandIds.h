#pragma once
// The program's commands: their ids (the view's folder commands, the document's
// commands, the file and print commands, the recent files, About,
// Exit and the application looks) and, once for each, what the user sees of it.

#include <span>

inline constexpr unsigned ID_FOLDER_ADD = 32771;
inline constexpr unsigned ID_FOLDER_MULTI_ADD = 32772;
inline constexpr unsigned ID_FOLDER_REMOVE = 32773;
inline constexpr unsigned ID_FOLDER_CLEAR = 32774;
inline constexpr unsigned ID_FOLDER_MOVE_UP = 32775;
inline constexpr unsigned ID_FOLDER_MOVE_DOWN = 32776;

inline constexpr unsigned ID_SCAN_START = 32777;
inline constexpr unsigned ID_SCAN_STOP = 32778;
inline constexpr unsigned ID_SCAN_PAUSE = 32779;
inline constexpr unsigned ID_SCAN_RESET = 32780;
inline constexpr unsigned ID_SCAN_RESUME = 32781;
inline constexpr unsigned ID_REPORT_SUMMARY = 32782;
inline constexpr unsigned ID_REPORT_DETAILED = 32783;
inline constexpr unsigned ID_EXPORT_LIST = 32784;
inline constexpr unsigned ID_SELECT_ALL = 32785;
inline constexpr unsigned ID_SELECT_AUTO = 32786;
inline constexpr unsigned ID_SELECT_INVERT = 32787;
inline constexpr unsigned ID_SELECT_CLEAR = 32788;
inline constexpr unsigned ID_DELETE_PERMANENTLY = 32789;
inline constexpr unsigned ID_DELETE_RECYCLE = 32790;
inline constexpr unsigned ID_DELETE_MOVE = 32791;
inline constexpr unsigned ID_CHECK_FOR_UPDATE = 32795;
inline constexpr unsigned ID_SETTINGS = 32796;
inline constexpr unsigned ID_SELECT_MENU = 32798;
inline constexpr unsigned ID_DELETE_MENU = 32799;

inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_CLOSE = 57602;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;
// The four entries of the recent-file list.
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
inline constexpr unsigned ID_FILE_MRU_COUNT = 4;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;

// Printing: shown in the application menu and the quick access toolbar, but
// the program prints nothing, so no one handles them and they stay disabled.
inline constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
inline constexpr unsigned ID_FILE_PRINT = 57607;
inline constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
inline constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;

// The application looks; only the four Office 2007 colours can be chosen.
inline constexpr unsigned ID_VIEW_APPLOOK_WIN_2000 = 210;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_XP = 211;
inline constexpr unsigned ID_VIEW_APPLOOK_WIN_XP = 212;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_2003 = 213;
inline constexpr unsigned ID_VIEW_APPLOOK_VS_2005 = 214;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
inline constexpr unsigned ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;

inline constexpr bool IsLookCommand(unsigned id)
{
    return id >= ID_VIEW_APPLOOK_WIN_2000 && id <= ID_VIEW_APPLOOK_OFF_2007_AQUA;
}

inline constexpr bool IsRecentFileCommand(unsigned id)
{
    return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT;
}

// What a command shows wherever it is placed: the ribbon's buttons, the
// application menu, the Style menu and the context menus read the same entry.
struct ClCommandInfo {
    unsigned id;
    // The ribbon's and the menus' label; "&" marks the key tip. Empty for the
    // recent files, which show the file's name.
    const char* label;
    // A freedesktop icon name; the program's own picture of that name stands in
    // where the desktop theme has none. Null for no icon.
    const char* iconName;
    // The status-bar text and the tooltip title.
    const char* prompt;
    const char* tooltip;
};

// Every command with its texts, in the order the program lists its commands.
std::span<const ClCommandInfo> GetCommands();
