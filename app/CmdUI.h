#pragma once
// The enable state of one command, as an enable handler sets it.

class ClCmdUI {
public:
    explicit ClCmdUI(unsigned id) : m_id(id) {}

    unsigned GetId() const { return m_id; }
    void Enable(bool enable = true)
    {
        m_enabled = enable;
        m_enableCalled = true;
    }
    bool IsEnabled() const { return m_enabled; }
    // False when the handler left the state as it was.
    bool WasEnableCalled() const { return m_enableCalled; }

private:
    unsigned m_id;
    bool m_enabled = true;
    bool m_enableCalled = false;
};
