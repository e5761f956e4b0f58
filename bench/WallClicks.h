#pragma once
// Clicks on the real clock against their mandated waits: the clock adds up the sleeps the
// commands ask of it, so that wall time over waits shows our overhead.

#include "app/window/Unit1.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kestran::bench {

using namespace kestran::app;

class CountingClock final : public platform::Clock {
public:
    void Sleep(uint32_t milliseconds) override {
        slept_ += milliseconds;
        real_.Sleep(milliseconds);
    }
    uint32_t Tick() override { return real_.Tick(); }
    uint64_t Slept() const { return slept_; }

private:
    platform::RealClock real_;
    uint64_t slept_ = 0;
};

// Clicks `handler` once per iteration, after a first click that leaves the DUT as every
// later one finds it; "wait_s" is the mandated wait per click, which the script divides the
// wall time by.
inline void ClickOnTheWallClock(benchmark::State &state, CountingClock &clock, TForm1 &form,
                                void (TForm1::*handler)()) {
    const auto click = [&] {
        (form.*handler)();
        form.WaitForBench();
    };
    click();
    const uint64_t before = clock.Slept();
    for (auto _ : state)
        click();
    state.counters["wait_s"] = static_cast<double>(clock.Slept() - before) / 1000.0 /
                               static_cast<double>(state.iterations());
}

} // namespace kestran::bench
