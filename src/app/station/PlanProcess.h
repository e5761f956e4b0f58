#pragma once
// kestran-cli running a test plan as a child process of the window: one plan executor for
// both programs, and the same records. It is started with --events - (which the arguments
// must hold): its standard output carries the plan's events, read as they come, and its
// standard error the log lines and its own messages ("kestran-cli: ..."), of which only the
// messages are kept. Pipes work alike on Linux and on Windows, where a descriptor beyond the
// standard three does not reach a child. Its end comes with its exit status and the
// messages.

#include "plan/PlanEvent.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>

namespace kestran::app {

class PlanProcess final : public QObject {
    Q_OBJECT

public:
    explicit PlanProcess(QObject *parent = nullptr);
    // A plan still running is stopped, and waited for, first.
    ~PlanProcess() override;

    void Run(const QString &program, const QStringList &arguments);
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    // As SIGTERM does: the step under way ends, its record and the plan's say interrupted,
    // nothing further runs. Ended follows.
    void Stop();
    // Stop, then waits at most `ms` for the runner's end; one that outlives that is killed,
    // its records left interrupted ("its end was not recorded").
    void StopAndWait(int ms);

signals:
    void EventRead(const kestran::plan::PlanEvent &event);
    // `exited` false: it crashed, was killed or never started (`errors` then says why).
    // `errors`: its messages, without the adapter's line, one a line.
    void Ended(bool exited, int status, const QString &errors);

private:
    void ReadEvents(bool toTheEnd);
    void ReadMessages(bool toTheEnd);
    // A line of standard error: kept when it is one of the runner's messages.
    void KeepMessage(QByteArrayView line);
    void End(bool exited, int status);

    QProcess process_;
    QByteArray errorText_; // standard error's last line, while it is not whole
    QStringList said_;
    bool ended_ = true;
};

// What the system needs for a child that is stopped as PlanProcess::Stop does
// (PlanProcessPosix.cpp, PlanProcessWin32.cpp).
void PrepareStoppableChild(QProcess &process);
void AskChildToEnd(QProcess &process);

} // namespace kestran::app
