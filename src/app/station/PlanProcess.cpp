#include "app/station/PlanProcess.h"

namespace kestran::app {

namespace {

// Said at every start: where the figures come from, which the window's status bar says too.
const QString kAdapterLine = QStringLiteral("kestran-cli: adapter: ");
// After a usage error: for a person at a terminal, not at the station.
const QString kTryHelp = QStringLiteral("Try 'kestran-cli --help'.");

} // namespace

PlanProcess::PlanProcess(QObject *parent) : QObject(parent) {
    PrepareStoppableChild(process_);
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { ReadLines(false); });
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { errors_ += QString::fromUtf8(process_.readAllStandardError()); });
    connect(&process_, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) {
        End(how == QProcess::NormalExit, status);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        errors_ = process_.program() + QStringLiteral(": ") + process_.errorString();
        End(false, -1);
    });
}

PlanProcess::~PlanProcess() {
    // Ended must not reach a receiver half gone.
    disconnect(this, nullptr, nullptr, nullptr);
    constexpr int kClosingWaitMs = 10000;
    StopAndWait(kClosingWaitMs);
}

void PlanProcess::Run(const QString &program, const QStringList &arguments) {
    errors_.clear();
    ended_ = false;
    process_.start(program, arguments, QIODevice::ReadOnly);
}

void PlanProcess::Stop() {
    if (!Running())
        return;
    // A runner whose write waits on a full pipe takes the signal as a write that failed
    // (status 4, its records "write failed"): the pipe is emptied right before it.
    process_.waitForReadyRead(0);
    AskChildToEnd(process_);
}

void PlanProcess::StopAndWait(int ms) {
    if (!Running())
        return;
    Stop();
    if (!process_.waitForFinished(ms)) {
        process_.kill();
        process_.waitForFinished(ms);
    }
}

void PlanProcess::ReadLines(bool toTheEnd) {
    while (process_.canReadLine() || (toTheEnd && process_.bytesAvailable() > 0)) {
        QString line = QString::fromUtf8(process_.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        emit LineRead(line);
    }
}

void PlanProcess::End(bool exited, int status) {
    if (ended_)
        return;
    ended_ = true;
    ReadLines(true);
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    QStringList said;
    for (const QString &line : errors_.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(kAdapterLine) && !line.startsWith(kTryHelp))
            said << line.trimmed();
    emit Ended(exited, status, said.join(QLatin1Char('\n')));
}

} // namespace kestran::app
