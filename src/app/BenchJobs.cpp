/*
 * Runs work on thread_ and brings its outcome back through handed closures: Queue records the
 * job's name and wraps the work, and the wrapper hands over a ConversionError's text, if any, then
 * JobDone, which drops the oldest name.
 */
#include "app/BenchJobs.h"

#include "platform/IntegerText.h"

#include <string>

BenchJobs::BenchJobs(std::function<void(const QString &)> showMessage, QObject *parent)
    : QObject(parent), showMessage_(std::move(showMessage)), thread_([this] {
          QMetaObject::invokeMethod(
              this, [this] { thread_.DeliverNotes(true); }, Qt::QueuedConnection);
      }) {}

void BenchJobs::Queue(std::function<void()> work, QString what) {
    names_.push_back(std::move(what));
    thread_.Queue([this, work = std::move(work)] {
        try {
            work();
        } catch (const kestran::platform::ConversionError &error) {
            // The text is copied because the exception is gone once the handler ends, while the
            // closure may run later.
            thread_.Hand([this, text = std::string(error.what())] {
                ShowMessageInTurn(QString::fromLocal8Bit(text));
            });
        }
        thread_.Hand([this] { JobDone(); });
    });
    emit changed();
}

void BenchJobs::WaitUntilIdle() {
    while (Busy())
        thread_.WaitUntilIdle();
}

void BenchJobs::JobDone() {
    names_.pop_front();
    emit changed();
}

// One box at a time: a message that comes in while a box is open waits for it to close.
void BenchJobs::ShowMessageInTurn(const QString &text) {
    messageTurns_.push_back(text);
    // A call made while showMessage_ is still open only queues its text; the outer call's loop
    // shows it next.
    if (messageShown_)
        return;
    messageShown_ = true;
    while (!messageTurns_.empty()) {
        const QString next = messageTurns_.front();
        messageTurns_.pop_front();
        showMessage_(next);
    }
    messageShown_ = false;
}
