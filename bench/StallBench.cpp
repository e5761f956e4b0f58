// The longest the window's event loop goes without turning while a command runs on the
// simulated bench on the real clock: a Carrier that times out, an ID burn, ten PER cycles.
// A 1 ms timer stands in for painting and input; the longest gap between its ticks, from
// the click to the command's last line, is the stall.

#include "BenchWindow.h"

#include "app/LogView.h"
#include "log/LogBlocks.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace kestran::bench {

namespace {

class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Mark(); });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    void Stop() {
        Mark();
        timer_.stop();
    }
    double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

private:
    void Mark() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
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
    state.counters["stall_ms"] = probe.LongestMs();
}

// The start slot stays busy after a CarrierData, so the Carrier waits its 3 s and times out.
void BM_StallCarrierTimeout(benchmark::State &state) {
    ShownWindow shown(&TForm1::RF);
    TForm1 &form = shown.window.form;
    shown.window.bench.SetStartStuckBusy(true);
    MeasureStall(
        state,
        [&] {
            form.BitBtn2->click();
            RunUntil([&] { return EndsWith(*form.Memo1, "VK58 EVK: Swire OK"); });
            form.Memo1->clear();
        },
        [&] {
            form.BitBtn1->click();
            RunUntil([&] { return EndsWith(*form.Memo1, "Timeout"); });
        });
}

void BM_StallIdBurn(benchmark::State &state) {
    ShownWindow shown(&TForm1::PER);
    TForm1 &form = shown.window.form;
    MeasureStall(
        state, [&] { form.Memo3->clear(); },
        [&] {
            form.Button7->click();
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
            form.Button9->click();
            RunUntil([&] { return PerLines(*form.Memo3) >= kCycles; });
            form.Button10->click();
            RunUntil([&] { return !form.Timer1->isActive() && !form.Timer2->isActive(); });
        });
}

BENCHMARK(BM_StallCarrierTimeout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StallIdBurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StallPerCycles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

} // namespace kestran::bench
