// The longest the window's event loop stands still while a command runs on the simulated
// bench on the real clock: a Carrier that times out, an ID burn, ten PER cycles. The stall
// is the longest event the loop hands out, click included. A 1 ms timer beside it gives the
// longest gap between its ticks, which the machine's scheduling adds to.

#include "BenchWindow.h"
#include "TimedApplication.h"

#include "app/widgets/LogView.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

using namespace kestran::app;

namespace kestran::bench {

namespace {

class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        TimedApplication::Instance().TakeLongestEvent();
        clock_.start();
        lastTick_ = 0;
        timer_.start();
    }
    void Stop() {
        Tick();
        timer_.stop();
        longestEvent_ = std::max(longestEvent_, TimedApplication::Instance().TakeLongestEvent());
    }
    double LongestEventMs() const { return static_cast<double>(longestEvent_) / 1e6; }
    double LongestTickGapMs() const { return static_cast<double>(longestGap_) / 1e6; }

private:
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        longestGap_ = std::max(longestGap_, now - lastTick_);
        lastTick_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 longestGap_ = 0;
    qint64 longestEvent_ = 0;
};

bool EndsWith(const LogView &memo, std::string_view line) {
    return memo.LineCount() > 0 && memo.Line(memo.LineCount() - 1) == QString::fromUtf8(line);
}

// The event loop turns until `done`.
void RunUntil(const std::function<bool()> &done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window shown, so that its logs and the PER chart paint as they fill.
struct ShownWindow {
    explicit ShownWindow(QWidget *TForm1::*page) {
        window.form.PageControl1->setCurrentWidget(window.form.*page);
        window.form.show();
        QCoreApplication::processEvents();
    }

    platform::RealClock clock;
    BenchWindow window{clock, SampleBaseFolder()};
};

// The operator's click, as the event loop hands it out.
void Click(QPushButton &button) {
    QTimer::singleShot(0, &button, &QPushButton::click);
}

// Runs `scenario` once per iteration between a started and a stopped probe.
void MeasureStall(benchmark::State &state, const std::function<void()> &prepare,
                  const std::function<void()> &scenario) {
    StallProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        probe.Start();
        scenario();
        probe.Stop();
    }
    state.counters["stall_ms"] = probe.LongestEventMs();
    state.counters["tick_gap_ms"] = probe.LongestTickGapMs();
}

// The start slot stays busy after a CarrierData, so the Carrier waits its 3 s and times out.
void BM_StallCarrierTimeout(benchmark::State &state) {
    ShownWindow shown(&TForm1::RF);
    TForm1 &form = shown.window.form;
    shown.window.bench.SetStartStuckBusy(true);
    MeasureStall(
        state,
        [&] {
            Click(*form.BitBtn2);
            RunUntil([&] { return EndsWith(*form.Memo1, "VK58 EVK: Swire OK"); });
            form.Memo1->clear();
        },
        [&] {
            Click(*form.BitBtn1);
            RunUntil([&] { return EndsWith(*form.Memo1, "Timeout"); });
        });
}

void BM_StallIdBurn(benchmark::State &state) {
    ShownWindow shown(&TForm1::PER);
    TForm1 &form = shown.window.form;
    MeasureStall(
        state, [&] { form.Memo3->clear(); },
        [&] {
            Click(*form.Button7);
            RunUntil([&] {
                return form.Memo3->LineCount() >= 3 &&
                       form.Memo3->Line(form.Memo3->LineCount() - 2) == "@ Burning TX ID OK ";
            });
        });
}

qsizetype PerLines(const LogView &memo) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < memo.LineCount(); ++i)
        count += memo.Line(i).startsWith(QStringLiteral("@ PER:"));
    return count;
}

void BM_StallPerCycles(benchmark::State &state) {
    ShownWindow shown(&TForm1::PER);
    TForm1 &form = shown.window.form;
    constexpr qsizetype kCycles = 10;
    MeasureStall(
        state, [&] { form.Memo3->clear(); },
        [&] {
            Click(*form.Button9);
            RunUntil([&] { return PerLines(*form.Memo3) >= kCycles; });
            Click(*form.Button10);
            RunUntil([&] { return !form.Timer1->isActive() && !form.Timer2->isActive(); });
        });
}

BENCHMARK(BM_StallCarrierTimeout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StallIdBurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StallPerCycles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

} // namespace kestran::bench
