#pragma once
// How the scan worker (and the update thread) talk to the main window: a send
// waits until the window has handled the message, a post is queued, and a
// message box waits until the user has closed it. The main frame implements
// it; tests put a recorder in its place.

#include <cstdint>
#include <functional>
#include <string>

inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_SCAN_FINISHED = WM_USER + 101;
inline constexpr unsigned WM_STATUS_TEXT = WM_USER + 102;
inline constexpr unsigned WM_SCAN_STATE = WM_USER + 103;
inline constexpr unsigned WM_AUTO_SCAN = WM_USER + 104;
inline constexpr unsigned WM_SCAN_STATISTICS = WM_USER + 105;
inline constexpr unsigned WM_UPDATE_AVAILABLE = WM_USER + 108;
inline constexpr unsigned WM_SCAN_FOLDER = WM_USER + 109;
inline constexpr unsigned WM_PROTECT_LIST_CHANGED = WM_USER + 111;

// Message-box styles, with the values the message boxes of the program use.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// No, the second button of a Yes/No box, answers Enter; else the first button.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;

// Message-box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class ClMessageTarget {
public:
    virtual ~ClMessageTarget() = default;

    // Delivers the message on the user-interface thread and returns only when
    // the handler has run. lParam may point at data that lives only during the call.
    virtual std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // Queues the message for the user-interface thread and returns at once.
    // lParam must not point at anything that may die before it is handled.
    virtual void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // Shows a message box on the user-interface thread; returns when it is closed.
    virtual int MessageBox(const std::string& text, unsigned type) = 0;

    // How a path is written into the text of a message for this target: as it
    // stands in a message box; a target that writes each message as a line
    // writes it so that it cannot break the line or pass for another path.
    // Called on the thread that composes the message.
    virtual std::string PathInMessage(const std::string& path) const { return path; }

    // Called on the user-interface thread when it must wait for another thread
    // that may still send to it: keeps handling messages until done() is true.
    virtual void WaitWhileHandlingMessages(const std::function<bool()>& done) = 0;
};
