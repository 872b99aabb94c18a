/*
 * Keeps one mutex-guarded log of messages, box texts and box types, and wakes m_changed on every
 * addition so that WaitFor can block until enough messages of a kind are there. SendMessage and
 * PostMessage both go through Record. Only sent messages have their lParam read, as a string for
 * WM_STATUS_TEXT or a ClScanStatistics for WM_SCAN_STATISTICS; posted ones keep just the raw
 * value. Box answers come from the QueueAnswer queue in order.
 */
#pragma once
// A message target for tests: records every message with a copy of what it
// carried, answers message boxes from a script, and lets a test wait for a
// message instead of sleeping.

#include "engine/MessageTarget.h"
#include "engine/ScanStatistics.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::string text;            // WM_STATUS_TEXT
    ClScanStatistics statistics; // WM_SCAN_STATISTICS
    bool posted = false;
};

class RecordingTarget : public ClMessageTarget {
public:
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        // Record has let go of the lock by now, so the handler may call Messages, Count or WaitFor
        // without deadlocking on m_mutex.
        const RecordedMessage recorded = Record(message, wParam, lParam, false);
        if (m_onSend)
            m_onSend(recorded);
        return 0;
    }

    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        Record(message, wParam, lParam, true);
    }

    int MessageBox(const std::string& text, unsigned type) override
    {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back(text);
        m_boxTypes.push_back(type);
        // An empty queue answers IDOK: after one QueueAnswer(IDNO), the first box gets IDNO and
        // the second IDOK.
        int answer = IDOK;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        m_changed.notify_all();
        return answer;
    }

    void WaitWhileHandlingMessages(const std::function<bool()>& done) override
    {
        // Polls `done` every millisecond instead of waiting on m_changed, so any condition the
        // caller checks is seen, not only new messages.
        while (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Runs on the sending thread while the sender waits, as a UI handler would.
    void OnSend(std::function<void(const RecordedMessage&)> handler) { m_onSend = std::move(handler); }
    void QueueAnswer(int answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(answer);
    }

    // Waits until `count` messages of this kind have arrived; false on time-out.
    bool WaitFor(unsigned message, std::size_t count = 1, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        // The predicate is checked under the lock before any wait and after each wake, so messages
        // that came before the call count too; a count of 0 returns true at once.
        return m_changed.wait_for(lock, timeout, [&] { return CountLocked(message) >= count; });
    }

    std::vector<RecordedMessage> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<std::string> StatusTexts() const
    {
        std::vector<std::string> texts;
        // Messages() hands back a copy taken under the lock, so this loop reads a fixed snapshot
        // while other threads keep recording.
        for (const auto& m : Messages())
            if (m.message == WM_STATUS_TEXT)
                texts.push_back(m.text);
        return texts;
    }
    std::vector<std::string> Boxes() const
    {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }
    std::vector<unsigned> BoxTypes() const
    {
        std::lock_guard lock(m_mutex);
        return m_boxTypes;
    }
    std::size_t Count(unsigned message) const
    {
        std::lock_guard lock(m_mutex);
        return CountLocked(message);
    }

private:
    // Returns a copy, so the handler never reads the list while another thread grows it.
    RecordedMessage Record(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, bool posted)
    {
        RecordedMessage m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.posted = posted;
        // A zero lParam leaves the text empty and the statistics default-built.
        if (!posted && message == WM_STATUS_TEXT && lParam)
            m.text = reinterpret_cast<const char*>(lParam);
        if (!posted && message == WM_SCAN_STATISTICS && lParam)
            m.statistics = *reinterpret_cast<const ClScanStatistics*>(lParam);
        std::lock_guard lock(m_mutex);
        m_messages.push_back(m);
        m_changed.notify_all();
        return m;
    }

    std::size_t CountLocked(unsigned message) const
    {
        std::size_t n = 0;
        for (const auto& m : m_messages)
            n += m.message == message;
        return n;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedMessage> m_messages;
    std::vector<std::string> m_boxes;
    std::vector<unsigned> m_boxTypes;
    std::deque<int> m_answers;
    std::function<void(const RecordedMessage&)> m_onSend;
};
