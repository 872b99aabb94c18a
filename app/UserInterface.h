#pragma once
// What the document's commands ask of the user and of the main window. The main
// window implements it; it is also the scan worker's message target, so a box the
// worker shows and a box a command shows reach the user the same way.

#include "app/AutoSelectionData.h"
#include "engine/MessageTarget.h"

#include <optional>
#include <string>

// A file dialog for saving or opening: what it shows and where it starts.
struct ClFileDialogRequest {
    std::string title;
    std::string defaultExtension; // without the dot, appended when the name has none
    std::string fileName;         // the name proposed at first
    std::string filter;           // "Label (*.ext)|*.ext||"
    std::string initialFolder;
    bool overwritePrompt = true; // ask before replacing an existing file
};

class ClUserInterface : public ClMessageTarget {
public:
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskSaveFileName(const ClFileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskOpenFileName(const ClFileDialogRequest& request) = 0;
    // A folder chosen in the folder dialog, starting at `startFolder`; nothing on cancel.
    virtual std::optional<std::string> AskFolder(const std::string& startFolder) = 0;

    // The modal dialogs; each returns IDOK or IDCANCEL. The auto-selection dialog
    // edits the rules in place when the user confirms.
    virtual int RunAutoSelectDialog(ClAutoSelectionRules& rules) = 0;
    virtual int RunSettingsDialog() = 0;
    virtual int RunUpdateManagerDialog() = 0;

    // Opens the file, a report, in the desktop's program for its kind (for a
    // text file, the editor the user chose), through the launcher that opens
    // the results list's files, and returns at once. When no program opens it,
    // or the opener cannot start, the user is told why in one box, under the
    // normal cursor, once that is known.
    virtual void OpenFileInNotepad(const std::string& path) = 0;

    // Calls nest: the cursor shows busy until every Begin has had its End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void EnableMainWindow(bool enable) = 0;

    // The document was closed: the main window that shows it goes, and with it
    // this single-document program.
    virtual void CloseMainWindow() = 0;
};

// The wait cursor for as long as the object lives.
class ClWaitCursor {
public:
    explicit ClWaitCursor(ClUserInterface& ui) : m_ui(ui) { m_ui.BeginWaitCursor(); }
    ~ClWaitCursor() { m_ui.EndWaitCursor(); }
    ClWaitCursor(const ClWaitCursor&) = delete;
    ClWaitCursor& operator=(const ClWaitCursor&) = delete;

private:
    ClUserInterface& m_ui;
};

// The main window disabled for as long as the object lives.
class ClMainWindowDisabled {
public:
    explicit ClMainWindowDisabled(ClUserInterface& ui) : m_ui(ui) { m_ui.EnableMainWindow(false); }
    ~ClMainWindowDisabled() { m_ui.EnableMainWindow(true); }
    ClMainWindowDisabled(const ClMainWindowDisabled&) = delete;
    ClMainWindowDisabled& operator=(const ClMainWindowDisabled&) = delete;

private:
    ClUserInterface& m_ui;
};
