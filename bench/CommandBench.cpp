// Command overhead: each page command clicked on the simulated bench with a manual clock,
// so that waits cost nothing and what is left is our own CPU time, the memo included. Each
// click is waited for on the bench thread, whose time counts with the window's.

#include "BenchWindow.h"

#include "platform/Clock.h"

#include <QCheckBox>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace kestran::app;

namespace kestran::bench {

namespace {

struct ManualBench {
    platform::ManualClock clock;
    BenchWindow window{clock, SampleBaseFolder()};
};

// A handler and its work on the bench, to the last line in its memo.
void Click(BenchWindow &w, void (TForm1::*handler)()) {
    (w.form.*handler)();
    w.form.WaitForBench();
}

// A DUT put to sleep is woken, so that every click of a sleep button does the whole command.
void SleepClick(BenchWindow &w, void (TForm1::*handler)()) {
    Click(w, handler);
    w.bench.WakeByIo(sim::Target::SwireDut);
}

// One complete PER meter cycle as the window's timers drive it; counts the handlers run.
int PerCycle(BenchWindow &w, platform::ManualClock &clock) {
    if (!w.form.Timer1->isActive())
        Click(w, &TForm1::Button9Click);
    clock.Advance(1000);
    Click(w, &TForm1::Timer1Timer);
    int handlers = 1;
    do {
        clock.Advance(500);
        Click(w, &TForm1::Timer2Timer);
        ++handlers;
    } while (!w.form.Timer1->isActive());
    return handlers;
}

void BM_Command(benchmark::State &state, void (TForm1::*handler)()) {
    ManualBench b;
    for (auto _ : state)
        Click(b.window, handler);
    state.counters["commands"] = 1;
}

void BM_SleepCommand(benchmark::State &state, void (TForm1::*handler)()) {
    ManualBench b;
    b.window.form.CheckBox3->setChecked(true);
    for (auto _ : state)
        SleepClick(b.window, handler);
    state.counters["commands"] = 1;
}

void BM_PerCycle(benchmark::State &state) {
    ManualBench b;
    int handlers = 0;
    for (auto _ : state)
        handlers = PerCycle(b.window, b.clock);
    state.counters["commands"] = handlers;
}

// Each handler hands its command to the bench thread and waits for it, so the figures carry
// the scheduler's noise: the median of five runs.
void Measured(benchmark::internal::Benchmark *benchmark) {
    benchmark->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMicrosecond);
}

#define KESTRAN_COMMAND(name, handler)                                                             \
    BENCHMARK_CAPTURE(BM_Command, name, &TForm1::handler)->Apply(Measured)

KESTRAN_COMMAND(Carrier, BitBtn1Click);
KESTRAN_COMMAND(CarrierData, BitBtn2Click);
KESTRAN_COMMAND(RxTest, BitBtn3Click);
KESTRAN_COMMAND(Prbs9, BitBtn4Click);
KESTRAN_COMMAND(Pattern55, BitBtn5Click);
KESTRAN_COMMAND(Pattern0f, BitBtn6Click);
KESTRAN_COMMAND(ReadRssi, BitBtn7Click);
KESTRAN_COMMAND(SetChannel, BitBtn8Click);
KESTRAN_COMMAND(SetPower, BitBtn9Click);
KESTRAN_COMMAND(SetRfMode, BitBtn10Click);
KESTRAN_COMMAND(ReadRxCnt, Button1Click);
KESTRAN_COMMAND(SetGpio, Button2Click);
KESTRAN_COMMAND(SwbSp, Button3Click);
KESTRAN_COMMAND(TxDownload, Button7Click);
KESTRAN_COMMAND(RxDownload, Button8Click);
KESTRAN_COMMAND(PerSetChannel, Button11Click);
KESTRAN_COMMAND(PerSetPower, Button12Click);
KESTRAN_COMMAND(PerSetRfMode, Button13Click);
BENCHMARK_CAPTURE(BM_SleepCommand, Deep, &TForm1::Button4Click)->Apply(Measured);
BENCHMARK_CAPTURE(BM_SleepCommand, Suspend, &TForm1::Button5Click)->Apply(Measured);
BENCHMARK_CAPTURE(BM_SleepCommand, DeepRetention, &TForm1::Button6Click)->Apply(Measured);
BENCHMARK(BM_PerCycle)->Apply(Measured);

} // namespace

} // namespace kestran::bench
