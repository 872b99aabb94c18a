#include "app/CommandIds.h"

#include <algorithm>
#include <iterator>

namespace {

struct ClCommandPrompt {
    unsigned id;
    const char* text;
};

constexpr ClCommandPrompt kPrompts[] = {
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
};

} // namespace

const char* GetCommandPrompt(unsigned id)
{
    const auto found = std::find_if(std::begin(kPrompts), std::end(kPrompts),
                                    [id](const ClCommandPrompt& prompt) { return prompt.id == id; });
    return found == std::end(kPrompts) ? "" : found->text;
}
