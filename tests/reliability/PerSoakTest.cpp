// The PER run for a long stretch of simulated time: every cycle's lines arrive complete and
// in order, and the heap the run holds (the log aside) stays flat.

#include "per/PerRun.h"
#include "platform/NumberFormat.h"
#include "support/PerCycle.h"
#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime, whose allocator replaces malloc's bookkeeping.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace kestran::reliability {
namespace {

using testsupport::Lines;

constexpr int kCycles = 100000;
constexpr int kSampleEvery = 1000;
const std::string kCountLabel = "@ the number of received packets:";

// Bytes the program holds on the heap now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

size_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Checks each cycle's lines when the cycle ends and keeps only counts, so that what the
// soak measures is the run, not a log that grows by design.
class CycleChecker final : public log::LogSink {
public:
    void Append(std::string_view line) override { cycle_.emplace_back(line); }

    // The cycle's lines: counts that only rise while the burst is on air, then the settled
    // block with the count repeated and its PER. Returns the settled count.
    int32_t EndCycle() {
        int32_t previous = lastSettled_;
        size_t i = 0;
        for (; i < cycle_.size() && cycle_[i].starts_with(kCountLabel); ++i) {
            const int32_t count = std::stoi(cycle_[i].substr(kCountLabel.size()));
            EXPECT_NE(count, previous) << "an unsettled tick repeats its count";
            previous = count;
        }
        const Lines settled(cycle_.begin() + static_cast<std::ptrdiff_t>(i), cycle_.end());
        const std::string banner(log::kBanner);
        EXPECT_EQ(settled,
                  (Lines{banner, kCountLabel + std::to_string(previous),
                         "@ PER:" + platform::GeneralFloatText(per::PacketErrorRate(previous), '.'),
                         banner}))
            << "cycle " << cycles_;
        lines_ += cycle_.size();
        cycle_.clear();
        ++cycles_;
        lastSettled_ = previous;
        return previous;
    }

    size_t LineCount() const { return lines_; }
    int Cycles() const { return cycles_; }

private:
    std::vector<std::string> cycle_;
    size_t lines_ = 0;
    int cycles_ = 0;
    int32_t lastSettled_ = 0;
};

struct SoakBench : testsupport::SimCommandBench {
    link::CommandContext Checked() { return {{bench, clock}, profile, mailbox, checker}; }
    CycleChecker checker;
    per::PerRun run;
};

TEST(PerSoak, HundredThousandCyclesKeepEveryLineInOrderAndTheHeapFlat) {
    SoakBench b;
    b.clock.Advance(0xFFFFFFFFu - 60000); // the millisecond tick wraps early in the run
    b.bench.SetPerLossRate(0.02);
    b.bench.SetPerSeed(11);
    ASSERT_TRUE(b.run.Start(b.Context()).outcome.Ok());
    b.log.Clear();

    std::vector<size_t> heap;
    const size_t residentBefore = ResidentKiB();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const testsupport::PerCycle run = testsupport::RunPerCycle(b.run, b.clock, b.Checked(), 10);
        ASSERT_EQ(run.timers, (per::TimerStates{true, false}))
            << "cycle " << cycle << " never settled";
        const int32_t settled = b.checker.EndCycle();
        ASSERT_EQ(settled, b.bench.RxCount(sim::Target::PerRx)) << "cycle " << cycle;
        ASSERT_GT(settled, 900) << "cycle " << cycle;
        ASSERT_LE(settled, per::kBurstPackets) << "cycle " << cycle;
        if ((cycle + 1) % kSampleEvery == 0)
            heap.push_back(HeapInUse());
    }

    // After the first quarter, the most the run ever holds must not rise.
    const auto quarter = static_cast<std::ptrdiff_t>(heap.size() / 4);
    const size_t early = *std::max_element(heap.begin() + quarter, heap.begin() + 2 * quarter);
    const size_t late = *std::max_element(heap.end() - quarter, heap.end());
    EXPECT_LE(late, early + 64 * 1024) << "heap grows by " << (late - early) << " bytes";
    std::cout << "soak: " << b.checker.Cycles() << " cycles, " << b.checker.LineCount()
              << " lines kept in order, heap peak " << early << " -> " << late << " bytes, RSS "
              << residentBefore << " -> " << ResidentKiB() << " KiB\n";
}

} // namespace
} // namespace kestran::reliability
