#include "app/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace {

struct ClCommandPrompt {
    unsigned id;
    const char* text;
};

constexpr ClCommandPrompt kPrompts[] = {
    {ID_FOLDER_ADD, "Add folder(s) in which to scan for duplicate files or to exclude them from scanning\nAdd Folder"},
    {ID_FOLDER_MULTI_ADD,
     "Add multiple folders at a time in which to scan for duplicate files or to exclude them from scanning. Use CTRL+Click to select multiple folders.\nAdd Multiple Folders"},
    {ID_FOLDER_REMOVE, "Remove selected folder from the scan folders list or excluded folders list\nRemove Folder"},
    {ID_FOLDER_CLEAR, "Remove every folder from the current folders list\nClear Folders"},
    {ID_FOLDER_MOVE_UP, "Move the selected folder one place up in the current folders list\nMove Up"},
    {ID_FOLDER_MOVE_DOWN, "Move the selected folder one place down in the current folders list\nMove Down"},
    {ID_SCAN_START, "Start scanning for duplicate files in the selected folders\nStart Scan"},
    {ID_SCAN_STOP, "Stop scanning for duplicate files (if a scan has already been started)\nStop Scan"},
    {ID_SCAN_PAUSE, "Pause the currently running duplicate file scan\nPause Scan"},
    {ID_SCAN_RESET, "Clears the scan results\nReset Scan"},
    {ID_SCAN_RESUME, "Resume a currently paused duplicate file scan\nResume Scan"},
    {ID_REPORT_SUMMARY, "Display the summary of the most recently completed scan \nSummary Report"},
    {ID_REPORT_DETAILED, "Display the detailed information of the most recently completed scan\nDetailed Report"},
    {ID_EXPORT_LIST, "Export the list of duplicate files\nExport"},
    {ID_SELECT_ALL, "Select all duplicate files found\nSelect All"},
    {ID_SELECT_AUTO, "Automatically selects the duplicate files based on the user defined criteria\nAuto Select"},
    {ID_SELECT_INVERT, "Invert the selection\nInvert Selection"},
    {ID_SELECT_CLEAR, "Clear the selection of duplicate files\nClear Selection"},
    {ID_DELETE_PERMANENTLY, "Delete check marked duplicate files by deleting them permanently\nDelete"},
    {ID_DELETE_RECYCLE, "Delete check marked duplicate files by moving them to the recycle bin\nRecycle"},
    {ID_DELETE_MOVE, "Delete check marked duplicate files by moving them to a specified folder\nMove"},
    {ID_CHECK_FOR_UPDATE, "Checks for newer versions\nUpdate"},
    {ID_SETTINGS, "Set various options and settings\nSettings"},
    {ID_SELECT_MENU, "Options for selecting duplicate files resulting from scan\nSelection Options"},
    {ID_DELETE_MENU, "Options for deleting and moving duplicate files\nDelete Options"},
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_CLOSE, "Close the active document\nClose"},
    {ID_FILE_SAVE, "Save the scan set-up to its configuration file\nSave"},
    {ID_FILE_SAVE_AS, "Save the scan set-up to a configuration file of a new name\nSave As"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_DIRECT, "Print the active document using the current options\nQuick Print"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages as they would be printed\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_MRU_FILE1, "Open this document\nRecent Document"},
    {ID_FILE_MRU_FILE1 + 1, "Open this document\nRecent Document"},
    {ID_FILE_MRU_FILE1 + 2, "Open this document\nRecent Document"},
    {ID_FILE_MRU_FILE1 + 3, "Open this document\nRecent Document"},
    {ID_APP_ABOUT, "Display program information, version number and links\nAbout"},
    {ID_APP_EXIT, "Quit the application; asks to save a changed scan set-up\nExit"},
    {ID_VIEW_APPLOOK_WIN_2000, "Activate the Windows 2000 look\nWindows 2000"},
    {ID_VIEW_APPLOOK_OFF_XP, "Activate the Office XP look\nOffice XP"},
    {ID_VIEW_APPLOOK_WIN_XP, "Activate the Windows XP look\nWindows XP"},
    {ID_VIEW_APPLOOK_OFF_2003, "Activate the Office 2003 look\nOffice 2003"},
    {ID_VIEW_APPLOOK_VS_2005, "Activate the Visual Studio 2005 look\nVisual Studio 2005"},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "Activate the blue Office 2007 look\nBlue Style"},
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "Activate the black Office 2007 look\nBlack Style"},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "Activate the silver Office 2007 look\nSilver Style"},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "Activate the aqua Office 2007 look\nAqua Style"},
};

} // namespace

const char* GetCommandPrompt(unsigned id)
{
    const auto found = std::find_if(std::begin(kPrompts), std::end(kPrompts),
                                    [id](const ClCommandPrompt& prompt) { return prompt.id == id; });
    return found == std::end(kPrompts) ? "" : found->text;
}
