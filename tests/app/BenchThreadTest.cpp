// The bench thread on its own: jobs one at a time in queue order on a thread of their own,
// notes back in the order handed, delivery that a note may re-enter, and closing.

#include "app/bench/BenchThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kestran::app;

namespace {

using Log = std::vector<std::string>;

// Lines of a memo, marked with its name.
class NamedSink final : public kestran::log::LogSink {
public:
    NamedSink(std::string name, Log &log) : name_(std::move(name)), log_(log) {}
    void Append(std::string_view line) override { log_.push_back(name_ + ":" + std::string(line)); }

private:
    std::string name_;
    Log &log_;
};

TEST(BenchThread, RunsJobsOneAtATimeInQueueOrderOffTheCallersThread) {
    BenchThread bench([] {});
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    bool onCallersThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    for (int job = 0; job < 20; ++job)
        bench.Queue([&, job] {
            overlapped |= ++running > 1;
            onCallersThread |= std::this_thread::get_id() == caller;
            order.push_back(job);
            --running;
        });
    bench.WaitUntilIdle();

    ASSERT_EQ(order.size(), 20u);
    for (int job = 0; job < 20; ++job)
        EXPECT_EQ(order[static_cast<size_t>(job)], job);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onCallersThread);
}

TEST(BenchThread, NotesComeInTheOrderHandedWithOneWakeUpUntilDelivered) {
    std::atomic<int> wakeUps = 0;
    BenchThread bench([&] { ++wakeUps; });
    Log log;
    NamedSink rf("RF", log);
    NamedSink per("PER", log);
    std::thread::id benchThread;
    bench.Queue([&] {
        benchThread = std::this_thread::get_id();
        bench.HandLine(rf, "one");
        bench.HandLine(rf, "");
        bench.Hand([&] { log.push_back("work"); });
        bench.HandLine(rf, "two");
        bench.HandLine(per, "three");
        bench.HandLine(rf, "four");
    });
    bench.WaitUntilIdle();

    EXPECT_EQ(log, (Log{"RF:one", "RF:", "work", "RF:two", "PER:three", "RF:four"}));
    EXPECT_EQ(wakeUps, 1);
    EXPECT_NE(benchThread, std::this_thread::get_id());

    // Taken in by a wake-up's delivery, the next note wakes the window again.
    bench.DeliverNotes(true);
    bench.Queue([&] { bench.Hand([&] { log.push_back("later"); }); });
    bench.WaitUntilIdle();
    EXPECT_EQ(wakeUps, 2);
    EXPECT_EQ(log.back(), "later");
}

TEST(BenchThread, ADeliveryStartedByANoteKeepsTheOrder) {
    BenchThread bench([] {});
    Log log;
    bench.Queue([&] {
        bench.Hand([&] {
            log.push_back("first, opening");
            bench.DeliverNotes(); // as a modal box's event loop does
            log.push_back("first, closed");
        });
        bench.Hand([&] { log.push_back("second"); });
        bench.Hand([&] { log.push_back("third"); });
    });
    bench.WaitUntilIdle();
    EXPECT_EQ(log, (Log{"first, opening", "second", "third", "first, closed"}));
}

TEST(BenchThread, ClosingLetsTheJobUnderWayEndAndDropsTheRest) {
    auto bench = std::make_unique<BenchThread>([] {});
    std::promise<void> started;
    std::promise<void> letGo;
    bool firstEnded = false;
    bool secondRan = false;
    bench->Queue([&] {
        started.set_value();
        letGo.get_future().wait();
        firstEnded = true;
    });
    // What the second job holds says when the job is dropped.
    std::promise<void> dropped;
    std::future<void> droppedSeen = dropped.get_future();
    std::shared_ptr<void> held(nullptr, [&dropped](void *) { dropped.set_value(); });
    bench->Queue([&, held] { secondRan = true; });
    held.reset();
    started.get_future().wait();

    std::thread closer([&] { bench.reset(); });
    droppedSeen.wait();
    letGo.set_value();
    closer.join();
    EXPECT_TRUE(firstEnded);
    EXPECT_FALSE(secondRan);
}

} // namespace
