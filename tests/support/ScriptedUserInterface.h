#pragma once
// The user, played from a script: message boxes, file and folder dialogs and
// the modal dialogs answer what the test queued, and everything asked is kept
// for the test to look at. The scan worker's messages go to a recording target.

#include "app/UserInterface.h"
#include "support/RecordingTarget.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ScriptedUserInterface : public ClUserInterface {
public:
    // --- the main window as message target ---
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        return target.SendMessage(message, wParam, lParam);
    }
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        target.PostMessage(message, wParam, lParam);
    }
    // The scan worker shows its boxes from its own thread.
    int MessageBox(const std::string& text, unsigned type) override
    {
        {
            std::lock_guard lock(m_boxMutex);
            m_boxStates.push_back({waitCursorDepth > 0, !mainWindowEnabled});
        }
        return target.MessageBox(text, type);
    }
    void WaitWhileHandlingMessages(const std::function<bool()>& done) override
    {
        target.WaitWhileHandlingMessages(done);
    }

    // --- dialogs ---
    std::optional<std::string> AskSaveFileName(const ClFileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        return Next(saveAnswers);
    }
    std::optional<std::string> AskOpenFileName(const ClFileDialogRequest& request) override
    {
        openRequests.push_back(request);
        return Next(openAnswers);
    }
    std::optional<std::string> AskFolder(const std::string& startFolder) override
    {
        folderStarts.push_back(startFolder);
        return Next(folderAnswers);
    }
    int RunAutoSelectDialog(ClAutoSelectionRules& rules) override
    {
        ++autoSelectDialogs;
        return autoSelect ? autoSelect(rules) : IDCANCEL;
    }
    int RunSettingsDialog() override
    {
        ++settingsDialogs;
        return IDOK;
    }
    int RunUpdateManagerDialog() override
    {
        ++updateDialogs;
        return IDOK;
    }

    // The files given to the desktop's viewer, and whether the wait cursor
    // showed at each.
    void OpenFileInNotepad(const std::string& path) override
    {
        viewedFiles.push_back(path);
        viewedUnderWaitCursor.push_back(waitCursorDepth > 0);
    }

    // --- the window itself ---
    void BeginWaitCursor() override
    {
        ++waitCursorDepth;
        ++waitCursorUses;
    }
    void EndWaitCursor() override { --waitCursorDepth; }
    void EnableMainWindow(bool enable) override
    {
        mainWindowEnabled = enable;
        enableCalls.push_back(enable);
    }
    void CloseMainWindow() override { ++closeRequests; }

    // Boxes and their answers.
    void QueueAnswer(int answer) { target.QueueAnswer(answer); }
    std::vector<std::string> Boxes() const { return target.Boxes(); }
    std::vector<unsigned> BoxTypes() const { return target.BoxTypes(); }

    struct BoxState {
        bool waitCursor;
        bool mainWindowDisabled;
    };

    // Whether the wait cursor showed and the main window was disabled at each box.
    std::vector<BoxState> BoxStates() const
    {
        std::lock_guard lock(m_boxMutex);
        return m_boxStates;
    }

    RecordingTarget target;

    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<ClFileDialogRequest> saveRequests;
    std::vector<ClFileDialogRequest> openRequests;
    std::vector<std::string> folderStarts;

    std::function<int(ClAutoSelectionRules&)> autoSelect;
    int autoSelectDialogs = 0;
    int settingsDialogs = 0;
    int updateDialogs = 0;

    // The cursor and window are the user-interface thread's, as in the program.
    int waitCursorDepth = 0;
    int waitCursorUses = 0;
    bool mainWindowEnabled = true;
    std::vector<bool> enableCalls;
    int closeRequests = 0;
    std::vector<std::string> viewedFiles;
    std::vector<bool> viewedUnderWaitCursor;

private:
    mutable std::mutex m_boxMutex;
    std::vector<BoxState> m_boxStates;

    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
