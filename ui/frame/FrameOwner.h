#pragma once
// The application as the main frame sees it: the last stop of the command
// routing, and the opener of files dropped on the window.

#include <string>

class ClCmdUI;

class ClFrameOwner {
public:
    virtual ~ClFrameOwner() = default;

    // The application's commands (New, Open, the recent files, About, Exit):
    // false when the id is not one of them.
    virtual bool OnCommand(unsigned id) = 0;
    virtual bool OnUpdateCommand(ClCmdUI& cmdUI) = 0;
    // Opens a configuration file as the Open command does.
    virtual void OpenDocumentFile(const std::string& path) = 0;
};
