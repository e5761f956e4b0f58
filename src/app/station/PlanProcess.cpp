#include "app/station/PlanProcess.h"

#include "app/station/PlanEventReader.h"

#include <utility>

namespace kestran::app {

namespace {

// How the runner's own messages begin, among the log lines.
const QByteArray kMessage = QByteArrayLiteral("kestran-cli: ");
// Said at every start: where the figures come from, which the window's status bar says too.
const QByteArray kAdapterLine = QByteArrayLiteral("kestran-cli: adapter: ");

} // namespace

PlanProcess::PlanProcess(QObject *parent) : QObject(parent) {
    PrepareStoppableChild(process_);
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { ReadEvents(false); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { ReadMessages(false); });
    connect(&process_, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) {
        End(how == QProcess::NormalExit, status);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        said_ = QStringList{process_.program() + QStringLiteral(": ") + process_.errorString()};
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
    errorText_.clear();
    said_.clear();
    ended_ = false;
    process_.start(program, arguments, QIODevice::ReadOnly);
}

void PlanProcess::Stop() {
    if (!Running())
        return;
    // A runner whose write waits on a full pipe takes the signal as a write that failed
    // (status 4, its records "write failed"): the pipes are emptied right before it, the log's
    // first.
    for (const QProcess::ProcessChannel channel :
         {QProcess::StandardError, QProcess::StandardOutput}) {
        process_.setReadChannel(channel);
        process_.waitForReadyRead(0);
    }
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

void PlanProcess::ReadEvents(bool toTheEnd) {
    while (process_.canReadLine() || (toTheEnd && process_.bytesAvailable() > 0))
        if (const auto event = ReadPlanEvent(process_.readLine()))
            emit EventRead(*event);
}

void PlanProcess::ReadMessages(bool toTheEnd) {
    errorText_ += process_.readAllStandardError();
    qsizetype from = 0;
    for (qsizetype end; (end = errorText_.indexOf('\n', from)) >= 0; from = end + 1)
        KeepMessage(QByteArrayView(errorText_).sliced(from, end - from));
    errorText_.remove(0, from);
    if (toTheEnd && !errorText_.isEmpty())
        KeepMessage(std::exchange(errorText_, {}));
}

void PlanProcess::KeepMessage(QByteArrayView line) {
    if (line.startsWith(kMessage) && !line.startsWith(kAdapterLine))
        said_ << QString::fromUtf8(line).trimmed();
}

void PlanProcess::End(bool exited, int status) {
    if (ended_)
        return;
    ended_ = true;
    ReadEvents(true);
    ReadMessages(true);
    emit Ended(exited, status, said_.join(QLatin1Char('\n')));
}

} // namespace kestran::app
