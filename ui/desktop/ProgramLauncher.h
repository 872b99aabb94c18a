#pragma once
// Starts the desktop's programs (openers, file managers) and tells when each
// has ended, without ever blocking the window. A program gets its arguments as
// they are, never through a shell, so nothing in them is interpreted.
//
// Every program started is watched until it ends: by the exit descriptor the
// system gives, or, where the system gives none, by looking now and then.
// Either way its exit code is told once.

#include <QObject>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class ClProgramLauncher : public QObject {
    Q_OBJECT
public:
    // The program's exit code (128 + the signal when it was killed).
    using Ended = std::function<void(int exitCode)>;

    // How often the end is looked for where the system cannot signal it.
    static constexpr int kExitPollMilliseconds = 200;

    explicit ClProgramLauncher(QObject* parent = nullptr);
    // Programs still running are left to end on their own; nothing is told of them.
    ~ClProgramLauncher() override;

    // Starts argv[0], looked up in PATH, with the rest as its arguments. 0 when
    // it runs: `ended` then runs once it has ended, never during this call.
    // Else the errno of the failure, and `ended` never runs.
    int Start(const std::vector<std::string>& argv, Ended ended);

    // Programs started whose end has not been told yet.
    int Running() const { return static_cast<int>(m_runs.size()); }

private:
    struct Run;
    void Watch(Run& run);
    void StopWatching(Run& run);
    void OnMayHaveEnded(const Run* run);

    std::list<std::unique_ptr<Run>> m_runs;
};
