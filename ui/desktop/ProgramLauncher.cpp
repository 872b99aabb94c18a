#include "ui/desktop/ProgramLauncher.h"

#include "platform/ChildProcess.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <optional>

struct ClProgramLauncher::Run {
    ClChildProcess process;
    Ended ended;
    // Set off when the program may have ended: a notifier on the exit
    // descriptor, else a timer. Owned by the launcher, as its child.
    QObject* watcher = nullptr;
};

ClProgramLauncher::ClProgramLauncher(QObject* parent) : QObject(parent) {}

ClProgramLauncher::~ClProgramLauncher() = default;

int ClProgramLauncher::Start(const std::vector<std::string>& argv, Ended ended)
{
    auto run = std::make_unique<Run>();
    const int error = run->process.Start(argv);
    if (error != 0)
        return error;
    run->ended = std::move(ended);
    Watch(*run);
    m_runs.push_back(std::move(run));
    return 0;
}

void ClProgramLauncher::Watch(Run& run)
{
    const Run* watched = &run;
    const int exitDescriptor = run.process.ExitDescriptor();
    if (exitDescriptor >= 0) {
        auto* notifier = new QSocketNotifier(exitDescriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, watched] { OnMayHaveEnded(watched); });
        run.watcher = notifier;
        return;
    }
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, watched] { OnMayHaveEnded(watched); });
    poll->start(kExitPollMilliseconds);
    run.watcher = poll;
}

// The watcher goes once the signal that called here has returned; until then
// it is silent, and a notifier lets go of the descriptor before it is closed.
void ClProgramLauncher::StopWatching(Run& run)
{
    if (auto* notifier = qobject_cast<QSocketNotifier*>(run.watcher))
        notifier->setEnabled(false);
    run.watcher->blockSignals(true);
    run.watcher->deleteLater();
    run.watcher = nullptr;
}

void ClProgramLauncher::OnMayHaveEnded(const Run* run)
{
    const auto found = std::find_if(m_runs.begin(), m_runs.end(),
                                    [run](const std::unique_ptr<Run>& known) { return known.get() == run; });
    if (found == m_runs.end())
        return;
    const std::optional<int> exitCode = (*found)->process.TryReap();
    if (!exitCode)
        return;
    StopWatching(**found);
    // Told after the run is gone: whatever `ended` does (start another program,
    // show a message with its own event loop) finds the launcher settled.
    const Ended ended = std::move((*found)->ended);
    m_runs.erase(found);
    ended(*exitCode);
}
