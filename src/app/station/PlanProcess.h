#pragma once
// kestran-cli running a test plan as a child process of the window: one plan executor for
// both programs, and the same records. Its standard output comes a line at a time, its end
// with its exit status and what it said on standard error.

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
    void LineRead(const QString &line);
    // `exited` false: it crashed, was killed or never started (`errors` then says why).
    // `errors`: its standard error, without the adapter's line and the pointer to --help.
    void Ended(bool exited, int status, const QString &errors);

private:
    void ReadLines(bool toTheEnd);
    void End(bool exited, int status);

    QProcess process_;
    QString errors_;
    bool ended_ = true;
};

// What the system needs for a child that is stopped as PlanProcess::Stop does
// (PlanProcessPosix.cpp, PlanProcessWin32.cpp).
void PrepareStoppableChild(QProcess &process);
void AskChildToEnd(QProcess &process);

} // namespace kestran::app
