#pragma once
// The user interface of a document that no main window shows (before the window
// is made, after it is gone): nobody sees a box or a cursor, and every question
// is answered No, every dialog Cancel, so nothing happens that a user had to
// allow. The document talks to it as to a window and needs no check of its own.

#include "app/UserInterface.h"

class ClNoUserInterface final : public ClUserInterface {
public:
    std::intptr_t SendMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
    int MessageBox(const std::string&, unsigned) override { return IDNO; }
    void WaitWhileHandlingMessages(const std::function<bool()>& done) override;

    std::optional<std::string> AskSaveFileName(const ClFileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> AskOpenFileName(const ClFileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> AskFolder(const std::string&) override { return std::nullopt; }

    int RunAutoSelectDialog(ClAutoSelectionRules&) override { return IDCANCEL; }
    int RunSettingsDialog() override { return IDCANCEL; }
    int RunUpdateManagerDialog() override { return IDCANCEL; }

    void OpenFileInNotepad(const std::string&) override {}

    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void EnableMainWindow(bool) override {}
    void CloseMainWindow() override {}
};
