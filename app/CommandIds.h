#pragma once
// The ids of the commands the document handles, and of the framework's file
// commands that it handles or gives an enable rule.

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

// The status-bar prompt and, after the line break, the tooltip title of a
// command; empty for an id without one.
const char* GetCommandPrompt(unsigned id);
