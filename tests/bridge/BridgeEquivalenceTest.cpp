// Through kestran-bridge --simulated, every command of the window/runner equivalence set
// prints the same log lines and makes the same adapter calls (as trace lines) as on the
// simulated bench in-process, set up the same way: a manual clock, 1 ms per call.

#include "BridgeRun.h"

#include "link/SwbSp.h"
#include "per/IdBurning.h"
#include "per/PerRun.h"
#include "platform/IntegerText.h"
#include "pm/SleepTest.h"
#include "rf/Carrier.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "sim/SimFaults.h"
#include "sim/SimulatedBench.h"
#include "sim/TraceFormat.h"
#include "station/Station.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestran::bridge::testing {
namespace {

const std::filesystem::path kSampleConfig = KESTRAN_SOURCE_DIR "/config";

// What a command needs beyond its context: the station's lists, the clock the window's
// timers would move, and the PER run that outlives a click.
struct World {
    const link::CommandContext &context;
    station::Station &station;
    platform::ManualClock &clock;
    per::PerRun &per;
};

struct Command {
    std::string name;
    std::string chip; // empty: the first
    std::vector<std::string> sim;
    std::function<void(World &)> run;
};

void PrintTo(const Command &command, std::ostream *out) {
    *out << command.name;
}

int Index(const std::vector<std::string> &names, const std::string &name) {
    return station::RequireItem(names, name, "test");
}

void Sleep(World &w, pm::SleepButton button, pm::WakeUp wakeUp, int ioIndex,
           std::string_view seconds) {
    const std::string caption = w.station.Pages().sleepButtons[static_cast<size_t>(button)].caption;
    pm::SendSleepCommand(w.context, {button, caption, wakeUp, ioIndex, seconds});
}

// The PER run as the window's timers drive it: `cycles` meter cycles, then "Stop".
void PerCycles(World &w, int cycles) {
    if (!w.per.Start(w.context).timers.timer1)
        return;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        w.clock.Advance(1000);
        w.per.CycleStart(w.context);
        do {
            w.clock.Advance(500);
        } while (!w.per.MeterTick(w.context, '.').timer1);
    }
    w.per.Stop();
}

const std::vector<Command> &Commands() {
    static const std::vector<Command> commands = {
        {"SwbSp", "", {}, [](World &w) { link::SwbSp(w.context); }},
        {"Carrier",
         "",
         {},
         [](World &w) { rf::Carrier(w.context, w.station.ChoosePa(false, {}, {})); }},
        {"CarrierWithDirectPa",
         "",
         {},
         [](World &w) { rf::Carrier(w.context, w.station.ChoosePa(true, "PB2", "PB3")); }},
        {"SetGpioFirmwarePa",
         "kr2402_pa.ini",
         {},
         [](World &w) { rf::SetGpio(w.context, w.station.ChoosePa(true, "PC1", {})); }},
        {"SetPower",
         "",
         {},
         [](World &w) {
             rf::SetPower(w.context, Index(w.station.Pages().powerNames, "0dbm"), "0dbm");
         }},
        {"SetChannelNotANumber", "", {}, [](World &w) { rf::SetChannel(w.context, "24x2"); }},
        {"SleepSuspendOnTimer",
         "",
         {},
         [](World &w) { Sleep(w, pm::SleepButton::Suspend, pm::WakeUp::Timer, 0, "5"); }},
        {"SleepRetentionOnIo",
         "",
         {},
         [](World &w) {
             Sleep(w, pm::SleepButton::DeepRetention, pm::WakeUp::Io,
                   Index(w.station.Pages().wakeUpIos, "PD7"), "3");
         }},
        {"BurnTxId",
         "",
         {},
         [](World &w) { per::IdBurning(w.context.bench, w.context.log, per::BoardId::Tx); }},
        {"LossyPerCycles", "", {"loss=0.1", "seed=3"}, [](World &w) { PerCycles(w, 2); }},
    };
    return commands;
}

struct Outcome {
    Lines log;   // with a conversion error's message as its last line
    Lines calls; // as trace lines
    uint32_t tick = 0;
};

// The station kestran-cli would stand on for `command`, over `backend`.
std::unique_ptr<station::Station> StationFor(const Command &command, station::Backend backend) {
    auto bench = std::make_unique<station::Station>(std::move(backend));
    bench->StartUp(kSampleConfig);
    if (!command.chip.empty())
        bench->ChooseChip(bench->ChipIndex(command.chip));
    return bench;
}

// Runs the command on the station and `clock`, set up as kestran-cli sets up its own.
Outcome RunCommand(const Command &command, station::Station &bench, platform::ManualClock &clock) {
    log::LineLog log;
    per::PerRun &per = bench.Per();
    const link::CommandContext context = bench.Context(log);
    World world{context, bench, clock, per};
    Outcome outcome;
    try {
        command.run(world);
    } catch (const platform::ConversionError &error) {
        log.Append(error.what());
    }
    outcome.log = log.Lines();
    outcome.tick = clock.Tick();
    return outcome;
}

class BridgeEquivalenceTest : public ::testing::TestWithParam<Command> {};

TEST_P(BridgeEquivalenceTest, SameLogAndSameCallsAsInProcess) {
    const Command &command = GetParam();
    std::vector<sim::SimFault> faults;
    for (const std::string &fault : command.sim)
        faults.push_back(sim::ParseSimFault(fault));

    const auto local =
        StationFor(command, station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
    sim::SimulatedBench &bench = *local->Adapter().Simulated();
    const int32_t family = local->Profile().swire_laddr;
    sim::ApplySimFaults(bench, family, faults);
    Lines localCalls;
    bench.SetObserver([&](const sim::Call &call) { localCalls.push_back(sim::TraceLine(call)); });
    Outcome localRun = RunCommand(command, *local, *local->Adapter().ManualClock());
    localRun.calls = localCalls;

    std::vector<std::string> arguments = {"--simulated", "--client-clock", "--trace",
                                          "--chip-family", std::to_string(family)};
    for (const std::string &fault : command.sim)
        arguments.insert(arguments.end(), {"--sim", fault});
    BridgeRun run(arguments);
    const auto remote = StationFor(command, station::Backend::Borrow(*run.client, run.clock));
    Outcome bridged = RunCommand(command, *remote, run.clock);
    EXPECT_TRUE(run.client->Status().connected) << run.client->Status().text;
    run.client.reset();
    bridged.calls = run.ErrorLines();

    EXPECT_FALSE(localRun.log.empty());
    EXPECT_FALSE(localRun.calls.empty());
    EXPECT_EQ(bridged.log, localRun.log);
    EXPECT_EQ(bridged.calls, localRun.calls);
    EXPECT_EQ(bridged.tick, localRun.tick);
}

INSTANTIATE_TEST_SUITE_P(Pages, BridgeEquivalenceTest, ::testing::ValuesIn(Commands()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace kestran::bridge::testing
