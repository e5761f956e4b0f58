#pragma once
// The benchmark program's application: it times each event the window's thread takes from
// its event loop, so that a benchmark can tell how long the loop stood still on one event.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace kestran::bench {

class TimedApplication final : public QApplication {
public:
    TimedApplication(int &argc, char **argv) : QApplication(argc, argv) { clock_.start(); }

    static TimedApplication &Instance() { return *static_cast<TimedApplication *>(instance()); }

    // The longest event since the last call, in nanoseconds; starts afresh.
    qint64 TakeLongestEvent() { return std::exchange(longest_, 0); }

    bool notify(QObject *receiver, QEvent *event) override {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // An event sent while another is handled is part of that one.
        const bool outermost = depth_++ == 0;
        const qint64 start = outermost ? clock_.nsecsElapsed() : 0;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        if (outermost)
            longest_ = std::max(longest_, clock_.nsecsElapsed() - start);
        return handled;
    }

private:
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    int depth_ = 0;
};

} // namespace kestran::bench
