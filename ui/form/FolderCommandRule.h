#pragma once
// When a folder command can run. One rule serves the commands' update handlers
// (menu and ribbon, at idle time) and the folder pages' own buttons (at once,
// on a selection change or a new run state).

#include "app/CommandIds.h"

// The folder list a command would work on, as the command sees it.
struct ClFolderListState {
    bool idle = true; // no scan running or paused
    bool listsFolders = false; // an include or exclude page; the protect page has no such list
    int selection = -1; // always -1 without a list
    int count = 0; // always 0 without a list
};

inline bool IsFolderCommandEnabled(unsigned id, const ClFolderListState& list)
{
    if (!list.idle)
        return false;
    switch (id) {
    case ID_FOLDER_ADD:
    case ID_FOLDER_MULTI_ADD:
        return list.listsFolders;
    case ID_FOLDER_REMOVE:
        return list.listsFolders && list.selection != -1;
    case ID_FOLDER_CLEAR:
        return list.count >= 1;
    case ID_FOLDER_MOVE_UP:
        return list.selection >= 1;
    case ID_FOLDER_MOVE_DOWN:
        return list.selection < list.count - 1;
    default:
        return false;
    }
}
