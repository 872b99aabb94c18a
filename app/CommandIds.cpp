/*
 * Holds, in one constant table, what the user sees of each command: its id, label, icon name,
 * status-bar prompt and tooltip. It hands the table out as a read-only span. The rows run in the
 * menus' order, not in id order: ID_FILE_NEW (57600) comes first, the folder commands from 32771
 * follow, and the looks (210 to 218) come after About (57664), so a reader that wants one id must
 * walk the span. The nine look rows carry no icon. The four recent-file rows, ID_FILE_MRU_FILE1 to
 * ID_FILE_MRU_FILE1 + 3, leave their labels empty and share one prompt and tooltip.
 */
#include "app/CommandIds.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace {

// In the order of the application menu, the Home category, the looks and the
// recent files; the ribbon's labels are the menus' labels.
constexpr ClCommandInfo kCommands[] = {
    {ID_FILE_NEW, "&New", "document-new", "Create a new document", "New"},
    {ID_FILE_OPEN, "&Open...", "document-open", "Open an existing document", "Open"},
    {ID_FILE_SAVE, "&Save", "document-save", "Save the scan set-up to its configuration file", "Save"},
    {ID_FILE_SAVE_AS, "Save &As...", "document-save-as", "Save the scan set-up to a configuration file of a new name",
     "Save As"},
    {ID_FILE_PRINT, "&Print", "document-print", "Print the active document", "Print"},
    {ID_FILE_PRINT_DIRECT, "&Quick Print", "document-print-direct",
     "Print the active document using the current options", "Quick Print"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "document-print-preview", "Display full pages as they would be printed",
     "Print Preview"},
    {ID_FILE_PRINT_SETUP, "Print Set&up", "document-page-setup", "Change the printer and printing options",
     "Print Setup"},
    {ID_FILE_CLOSE, "&Close", "document-close", "Close the active document", "Close"},
    {ID_APP_EXIT, "E&xit", "application-exit", "Quit the application; asks to save a changed scan set-up", "Exit"},
    {ID_FOLDER_ADD, "Add", "folder-new",
     "Add folder(s) in which to scan for duplicate files or to exclude them from scanning", "Add Folder"},
    {ID_FOLDER_MULTI_ADD, "Multi-Add", "folder-multi-add",
     "Add multiple folders at a time in which to scan for duplicate files or to exclude them from scanning. Use CTRL+Click to select multiple folders.",
     "Add Multiple Folders"},
    {ID_FOLDER_REMOVE, "Remove", "folder-remove",
     "Remove selected folder from the scan folders list or excluded folders list", "Remove Folder"},
    {ID_FOLDER_CLEAR, "Clear", "edit-clear-list", "Remove every folder from the current folders list", "Clear Folders"},
    {ID_FOLDER_MOVE_UP, "Move Up", "go-up", "Move the selected folder one place up in the current folders list",
     "Move Up"},
    {ID_FOLDER_MOVE_DOWN, "Move Down", "go-down", "Move the selected folder one place down in the current folders list",
     "Move Down"},
    {ID_SCAN_START, "Start", "media-playback-start", "Start scanning for duplicate files in the selected folders",
     "Start Scan"},
    {ID_SCAN_STOP, "Stop", "media-playback-stop",
     "Stop scanning for duplicate files (if a scan has already been started)", "Stop Scan"},
    {ID_SCAN_PAUSE, "Pause", "media-playback-pause", "Pause the currently running duplicate file scan", "Pause Scan"},
    {ID_SCAN_RESUME, "Resume", "media-seek-forward", "Resume a currently paused duplicate file scan", "Resume Scan"},
    {ID_SCAN_RESET, "Reset", "edit-clear", "Clears the scan results", "Reset Scan"},
    {ID_REPORT_SUMMARY, "Summary", "report-summary", "Display the summary of the most recently completed scan ",
     "Summary Report"},
    {ID_REPORT_DETAILED, "Detailed", "report-detailed",
     "Display the detailed information of the most recently completed scan", "Detailed Report"},
    {ID_SELECT_MENU, "Select Duplicates", "edit-select-all",
     "Options for selecting duplicate files resulting from scan", "Selection Options"},
    {ID_SELECT_AUTO, "Auto", "select-auto",
     "Automatically selects the duplicate files based on the user defined criteria", "Auto Select"},
    {ID_SELECT_INVERT, "Inverse", "select-invert", "Invert the selection", "Invert Selection"},
    {ID_SELECT_ALL, "All", "select-all", "Select all duplicate files found", "Select All"},
    {ID_SELECT_CLEAR, "Clear", "select-clear", "Clear the selection of duplicate files", "Clear Selection"},
    {ID_DELETE_MENU, "Delete Files", "edit-delete", "Options for deleting and moving duplicate files",
     "Delete Options"},
    {ID_DELETE_RECYCLE, "Recycle Bin", "user-trash",
     "Delete check marked duplicate files by moving them to the recycle bin", "Recycle"},
    {ID_DELETE_MOVE, "Move...", "move-files",
     "Delete check marked duplicate files by moving them to a specified folder", "Move"},
    {ID_DELETE_PERMANENTLY, "Permanently", "delete-permanently",
     "Delete check marked duplicate files by deleting them permanently", "Delete"},
    {ID_EXPORT_LIST, "Duplicate List", "document-export", "Export the list of duplicate files", "Export"},
    {ID_SETTINGS, "Settings", "preferences-system", "Set various options and settings", "Settings"},
    {ID_CHECK_FOR_UPDATE, "Auto Update", "system-software-update", "Checks for newer versions", "Update"},
    {ID_APP_ABOUT, "About...", "help-about", "Display program information, version number and links", "About"},
    {ID_VIEW_APPLOOK_WIN_2000, "Windows 2000", nullptr, "Activate the Windows 2000 look", "Windows 2000"},
    {ID_VIEW_APPLOOK_OFF_XP, "Office XP", nullptr, "Activate the Office XP look", "Office XP"},
    {ID_VIEW_APPLOOK_WIN_XP, "Windows XP", nullptr, "Activate the Windows XP look", "Windows XP"},
    {ID_VIEW_APPLOOK_OFF_2003, "Office 2003", nullptr, "Activate the Office 2003 look", "Office 2003"},
    {ID_VIEW_APPLOOK_VS_2005, "Visual Studio 2005", nullptr, "Activate the Visual Studio 2005 look",
     "Visual Studio 2005"},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "Office (&Blue Style)", nullptr, "Activate the blue Office 2007 look",
     "Blue Style"},
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "Office (B&lack Style)", nullptr, "Activate the black Office 2007 look",
     "Black Style"},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "Office (&Silver Style)", nullptr, "Activate the silver Office 2007 look",
     "Silver Style"},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "Office (&Aqua Style)", nullptr, "Activate the aqua Office 2007 look",
     "Aqua Style"},
    {ID_FILE_MRU_FILE1, "", nullptr, "Open this document", "Recent Document"},
    {ID_FILE_MRU_FILE1 + 1, "", nullptr, "Open this document", "Recent Document"},
    {ID_FILE_MRU_FILE1 + 2, "", nullptr, "Open this document", "Recent Document"},
    {ID_FILE_MRU_FILE1 + 3, "", nullptr, "Open this document", "Recent Document"},
};

} // namespace

// Labels alone do not tell rows apart: ID_FOLDER_CLEAR and ID_SELECT_CLEAR are both "Clear", and
// only their ids and tooltips ("Clear Folders", "Clear Selection") differ, so callers must match
// on id. A look row's null icon name and a recent-file row's empty label reach every caller as
// they are, and must be handled wherever the entry is shown. The table has internal linkage, so
// this function is the only way other files reach it, and the order they see is the row order of
// the table.
std::span<const ClCommandInfo> GetCommands()
{
    // The array converts to a span of its full extent, deduced from the initializer, so a row
    // added to the table is returned here with no other change. The table has static storage
    // duration, so the span never dangles and may be kept for the life of the program. Nothing is
    // copied, and no caller can change a row through the span.
    return kCommands;
}
