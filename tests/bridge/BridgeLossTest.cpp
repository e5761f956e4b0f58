// A bridge lost in the middle of a command, at each of the command's calls in turn (it
// aborts, stops answering or garbles the reply after that many answers): the command fails,
// and from the loss on its log claims no success and shows no reading it did not take.

#include "BridgeRun.h"

#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"
#include "link/LinkCheck.h"
#include "link/SwbSp.h"
#include "per/IdBurning.h"
#include "pm/SleepTest.h"
#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"
#include "station/Station.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace kestran::bridge::testing {
namespace {

// The build supplies the source directory as a string literal, so the sample profiles are found
// without regard to the directory the test runs in.
const std::filesystem::path kSampleConfig = KESTRAN_SOURCE_DIR "/config";

// The lines that say a step worked or show what was read: none may come once the bridge is
// lost.
bool ClaimsSomething(const std::string &line) {
    // A lower-case hex number, four spaces, then upper-case byte pairs, as in "1f0    0A FF". It
    // is static so that the expression is built once and not for each line.
    static const std::regex kDumpLine("[0-9a-f]+    [0-9A-F]{2}( [0-9A-F]{2})*");
    // Matched as line beginnings, since the value follows the text. The flash error is listed too:
    // it reports a failure but quotes a value as read, which a lost bridge cannot have given.
    constexpr std::string_view kClaims[] = {link::kSwireOk,
                                            "@ the number of received packets:",
                                            "@ the value of the RSSI:",
                                            "@ PER:",
                                            "@ Set Channel:",
                                            "@ Set Tx Power:",
                                            "@ Set RF Mode:",
                                            "@ Tx USB Device OK",
                                            "@ Rx USB Device OK",
                                            "@ Tx Connect OK",
                                            "@ Rx Connect OK",
                                            "@ Start PER Test",
                                            "@ USB OK",
                                            "@ OK,the value is",
                                            "@ ERROR:read flash value is"};
    for (const std::string_view claim : kClaims)
        if (line.starts_with(claim))
            return true;
    // Forms that no fixed beginning identifies: a reading in mid-line, a result at the line's end,
    // and a dump line, which has to match as a whole.
    return line.find("value:  ") != std::string::npos || line.ends_with(" ID OK ") ||
           std::regex_match(line, kDumpLine);
}

// The page log, each line with whether the bridge was already lost when it came.
class LossWatch final : public log::LogSink {
public:
    // A null client stands for a run without a bridge, where no line counts as coming after a
    // loss. The client is not owned and has to outlive the log's last Append.
    explicit LossWatch(const BridgeAdapterLibrary *client) : client_(client) {}
    void Append(std::string_view line) override {
        lines_.push_back(std::string(line));
        // The status is taken as the line arrives, because afterwards it could no longer tell
        // which lines came before the loss. Both vectors grow together, so index i means the same
        // line in each.
        afterLoss_.push_back(client_ != nullptr && !client_->Status().connected);
    }
    const Lines &AllLines() const { return lines_; }
    // Those that came after the loss and claim something.
    Lines ClaimsAfterLoss() const {
        Lines claims;
        for (size_t i = 0; i < lines_.size(); ++i)
            if (afterLoss_[i] && ClaimsSomething(lines_[i]))
                claims.push_back(lines_[i]);
        return claims;
    }

private:
    const BridgeAdapterLibrary *client_;
    Lines lines_;
    std::vector<bool> afterLoss_;
};

// A page command on a station and its clock, as a front end runs it.
using Run = std::function<link::Outcome(const link::CommandContext &, station::Station &,
                                        platform::ManualClock &)>;

struct PageCommand {
    std::string name;
    std::string chip; // a sample profile
    Run run;
};

void PrintTo(const PageCommand &command, std::ostream *out) {
    *out << command.name;
}

link::Outcome Sleep(const link::CommandContext &context, station::Station &station,
                    pm::SleepButton button, pm::WakeUp wakeUp) {
    // The enum value is the index into the station's button list, so the caption is the one the
    // chosen profile gives.
    const std::string caption = station.Pages().sleepButtons[static_cast<size_t>(button)].caption;
    // The IO index 1 and the time "5" are passed for either kind of wake-up.
    return pm::SendSleepCommand(context, {button, caption, wakeUp, 1, "5"});
}

// "PER", then the setting commands on the boards it opened.
link::Outcome PerSettings(const link::CommandContext &context, station::Station &station) {
    per::PerRun &run = station.Per();
    const station::PageState &pages = station.Pages();
    // Nothing here returns early: the three settings are sent even if Start failed, so a loss
    // during Start also shows how they behave on a dead bridge. Also gathers the steps into the
    // one outcome the test judges.
    link::Outcome outcome = run.Start(context).outcome;
    // The power and mode lists of the profile need at least two entries, since at(1) throws on a
    // shorter one.
    outcome.Also(run.SetPower(context, {1, pages.powerNames.at(1)}));
    outcome.Also(run.SetChannel(context, "2440"));
    return outcome.Also(run.SetRfMode(context, {1, pages.rfModeNames.at(1)}));
}

const std::vector<PageCommand> &PageCommands() {
    // Built at the first call, which happens while the test suite is being registered, so it does
    // not depend on the order in which globals are initialised.
    static const std::vector<PageCommand> commands = {
        {"SwbSp", "kr2401.ini", [](auto &c, auto &, auto &) { return link::SwbSp(c); }},
        {"CarrierWithDirectPa", "kr2401.ini",
         [](auto &c, auto &s, auto &) { return rf::Carrier(c, s.ChoosePa(true, "PB2", "PB3")); }},
        {"Carrier", "kr2401.ini", [](auto &c, auto &, auto &) { return rf::Carrier(c, {}); }},
        {"CarrierData", "kr2401.ini",
         [](auto &c, auto &, auto &) { return rf::CarrierData(c, false, {}); }},
        {"CarrierDataHopping", "kr2401.ini",
         [](auto &c, auto &, auto &) { return rf::CarrierData(c, true, {}); }},
        {"TxBurst", "kr2401.ini",
         [](auto &c, auto &, auto &) { return rf::TxBurst(c, rf::TxPayload::Prbs9, 1, {}); }},
        {"RxTestWithReset", "kr2402_pa.ini",
         [](auto &c, auto &, auto &) { return rf::RxTest(c, {}); }},
        {"ReadRxCount", "kr2401.ini",
         [](auto &c, auto &, auto &) { return rf::ReadRxCount(c).outcome; }},
        {"ReadRssi", "kr2401.ini", [](auto &c, auto &, auto &) { return rf::ReadRssi(c).outcome; }},
        {"SetChannel", "kr2401.ini",
         [](auto &c, auto &, auto &) { return rf::SetChannel(c, "2440"); }},
        {"SetPowerWithReset", "kr2402_pa.ini",
         [](auto &c, auto &, auto &) { return rf::SetPower(c, 1, "5dbm"); }},
        {"SetRfMode", "kr2401.ini",
         [](auto &c, auto &s, auto &) { return rf::SetRfMode(c, 1, s.Pages().rfModeNames.at(1)); }},
        {"SetGpioDirectPa", "kr2401.ini",
         [](auto &c, auto &s, auto &) { return rf::SetGpio(c, s.ChoosePa(true, "PB2", "PB3")); }},
        {"SetGpioFirmwarePa", "kr2402_pa.ini",
         [](auto &c, auto &s, auto &) { return rf::SetGpio(c, s.ChoosePa(true, "PC1", {})); }},
        {"DisablePa", "kr2402_pa.ini", [](auto &c, auto &, auto &) { return rf::DisablePa(c); }},
        {"SuspendOnTimer", "kr2401.ini",
         [](auto &c, auto &s, auto &) {
             return Sleep(c, s, pm::SleepButton::Suspend, pm::WakeUp::Timer);
         }},
        {"DeepSleepOnIo", "kr2401.ini",
         [](auto &c, auto &s, auto &) {
             return Sleep(c, s, pm::SleepButton::Deep, pm::WakeUp::Io);
         }},
        {"RetentionOnTimer", "kr2401.ini",
         [](auto &c, auto &s, auto &) {
             return Sleep(c, s, pm::SleepButton::DeepRetention, pm::WakeUp::Timer);
         }},
        {"BurnTxId", "kr2401.ini",
         [](auto &c, auto &, auto &) { return per::IdBurning(c.bench, c.log, per::BoardId::Tx); }},
        {"BurnRxId", "kr2401.ini",
         [](auto &c, auto &, auto &) { return per::IdBurning(c.bench, c.log, per::BoardId::Rx); }},
        {"PerSettings", "kr2402_pa.ini",
         [](auto &c, auto &s, auto &) { return PerSettings(c, s); }},
    };
    return commands;
}

std::unique_ptr<station::Station> StationOn(station::Backend backend, const std::string &chip) {
    auto station = std::make_unique<station::Station>(std::move(backend));
    // StartUp has to come first: it is given the folder whose profiles ChipIndex then searches by
    // name.
    station->StartUp(kSampleConfig);
    station->ChooseChip(station->ChipIndex(chip));
    return station;
}

// The command on a working bench in this process: its log, and how many calls it made.
struct Baseline {
    Lines log;
    // Sets how many loss points the tests try.
    size_t calls = 0;
};

Baseline RunInProcess(const std::string &chip,
                      const std::function<void(const link::CommandContext &, station::Station &,
                                               platform::ManualClock &)> &command) {
    const auto station =
        StationOn(station::ChooseBackend({.useLibrary = false, .simulatedTime = true}), chip);
    LossWatch log(nullptr);
    // ManualClock() can be dereferenced because the backend above was chosen with simulated time.
    command(station->Context(log), *station, *station->Adapter().ManualClock());
    // The count is the length of the whole journal, read after the command has finished.
    return {log.AllLines(), station->Adapter().Simulated()->Journal().Calls().size()};
}

struct Drill {
    // The bridge's command-line switch; the number of calls to answer follows it as a separate
    // argument.
    const char *option;
    uint32_t callTimeoutMs;
};
// A bridge that stops answering is waited for this long: far more than a call takes here.
constexpr Drill kDrills[] = {
    {"--abort-after", kDefaultCallTimeoutMs},
    {"--garble-after", kDefaultCallTimeoutMs},
    {"--hang-after", 300},
};

// The same command through a bridge that fails after `answered` calls.
struct LostRun {
    // The bridge process starts first and is told the chip family on its command line. For
    // --abort-after and 3 answered calls the arguments end in "--abort-after", "3".
    LostRun(const Drill &drill, size_t answered, const std::string &chip)
        : bridge({"--simulated", "--client-clock", "--chip-family", std::to_string(FamilyOf(chip)),
                  drill.option, std::to_string(answered)},
                 {.callTimeoutMs = drill.callTimeoutMs}),
          station(StationOn(station::Backend::Borrow(*bridge.client, bridge.clock), chip)),
          log(bridge.client.get()) {}

    // Opens a separate in-process station just to read the family from the profile. It is static
    // because it runs while the bridge member is still being built, before this object's own
    // station exists.
    static int32_t FamilyOf(const std::string &chip) {
        return StationOn(station::ChooseBackend({.useLibrary = false}), chip)
            ->Profile()
            .swire_laddr;
    }
    // The context is tied to this object's station and log, so it must not be used after the
    // LostRun is gone.
    link::CommandContext Context() { return station->Context(log); }

    // The order of these members matters. The station borrows the bridge's client and clock, and
    // the log looks at the client, so the bridge has to be built first and destroyed last.
    BridgeRun bridge;
    std::unique_ptr<station::Station> station;
    LossWatch log;
};

class BridgeLossTest : public ::testing::TestWithParam<PageCommand> {};

TEST_P(BridgeLossTest, FailsAndClaimsNothingFromTheLossOn) {
    const PageCommand &command = GetParam();
    // The command first has to succeed on a working bench; otherwise its failure over a lost
    // bridge would say nothing about the loss.
    const Baseline baseline =
        RunInProcess(command.chip, [&](const auto &context, auto &station, auto &clock) {
            EXPECT_TRUE(command.run(context, station, clock).Ok());
        });
    // With no calls the inner loop would never run and the test would pass without a single drill.
    ASSERT_GT(baseline.calls, 0u);
    for (const Drill &drill : kDrills) {
        // With 4 calls in the baseline, answered runs from 0, where the first call already fails,
        // to 3, where only the last one does. At 4 the command could finish before the bridge
        // failed, so the loop stops short of it. Each step starts a new bridge, which makes 12
        // runs over the three drills.
        for (size_t answered = 0; answered < baseline.calls; ++answered) {
            SCOPED_TRACE(std::string(drill.option) + " " + std::to_string(answered));
            LostRun lost(drill, answered, command.chip);
            const link::Outcome outcome =
                command.run(lost.Context(), *lost.station, lost.bridge.clock);

            EXPECT_FALSE(outcome.Ok()) << ::testing::PrintToString(lost.log.AllLines());
            EXPECT_EQ(lost.log.ClaimsAfterLoss(), Lines{})
                << ::testing::PrintToString(lost.log.AllLines());
            // A garbled reply or a timeout has to end the connection just as an abort does, so
            // that no later call can pick up a stale answer.
            EXPECT_FALSE(lost.bridge.client->Status().connected);
        }
    }
    // Stands after the loops because each LostRun, and its bridge with it, is destroyed at the end
    // of its iteration.
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(Pages, BridgeLossTest, ::testing::ValuesIn(PageCommands()),
                         [](const auto &info) { return info.param.name; });

// The campaigns: a cycle or a channel whose count was not read has none, and every figure
// recorded is one the working bench gave.
template <typename Result, typename Campaign>
void ExpectOnlyMeasuredFigures(const std::string &chip, Campaign campaign,
                               const std::function<void(const Result &, const Result &)> &compare) {
    // Filled from inside the callback below, as RunInProcess hands back only the log and the call
    // count. It then serves as the reference for each lossy run.
    Result measured;
    const Baseline baseline =
        RunInProcess(chip, [&](const auto &context, auto &station, auto &clock) {
            measured = campaign(context, station, clock);
            // A reference from a failed campaign could have gaps, and the comparisons would then
            // fail for the wrong reason.
            EXPECT_TRUE(measured.outcome.Ok());
        });
    for (const Drill &drill : kDrills) {
        for (size_t answered = 0; answered < baseline.calls; ++answered) {
            SCOPED_TRACE(std::string(drill.option) + " " + std::to_string(answered));
            LostRun lost(drill, answered, chip);
            // The campaign gets a fresh station, log and clock each time, so nothing carries over
            // from one loss point to the next.
            const Result result = campaign(lost.Context(), *lost.station, lost.bridge.clock);

            EXPECT_FALSE(result.outcome.Ok());
            EXPECT_EQ(lost.log.ClaimsAfterLoss(), Lines{})
                << ::testing::PrintToString(lost.log.AllLines());
            // The lossy result goes first and the reference second. Both have the same type, so
            // the compiler would not notice a swap.
            compare(result, measured);
        }
    }
}

struct CampaignRig {
    // Members are initialised in the order of their declaration, so pacer and wall exist by the
    // time rig is built from them. Moving rig above them would break that.
    CampaignRig(const link::CommandContext &context, platform::ManualClock &clock)
        : pacer(&clock, nullptr, {}), rig{context, pacer, wall} {}
    campaign::TimerPacer pacer;
    campaign::ManualWallClock wall{campaign::WallTime{}};
    campaign::Rig rig;
};

// A PER campaign of `plan` on the sample chip, whose cycles' counts must be the working
// bench's where there are any.
void ExpectOnlyMeasuredCycles(const campaign::PerPlan &plan) {
    ExpectOnlyMeasuredFigures<campaign::PerCampaignResult>(
        "kr2401.ini",
        [&plan](const link::CommandContext &context, station::Station &s,
                platform::ManualClock &clock) {
            // The rig lives for one campaign and is built on the clock of the station in use, so
            // the working run and the lossy run are paced alike.
            CampaignRig rig(context, clock);
            return campaign::RunPerCampaign(rig.rig, s.Per(), plan);
        },
        [](const campaign::PerCampaignResult &lost, const campaign::PerCampaignResult &measured) {
            // Goes by the points of the lossy run, since a sweep that ended early may have fewer.
            // at(i) on the reference throws if it ever has more.
            for (size_t i = 0; i < lost.points.size(); ++i) {
                const campaign::PerPointResult &point = lost.points[i];
                for (const campaign::CycleRow &row : point.cycles) {
                    // An empty count means that the cycle was not read, which is allowed after a
                    // loss; a count that is present has to be the working bench's.
                    if (row.received) {
                        EXPECT_EQ(row.received,
                                  measured.points.at(i).cycles.at(row.cycle - 1).received);
                    }
                }
                // A recorded cycle belongs to exactly one of the two tallies. If the first of two
                // cycles was read and the second was not, this is 1 + 1 = 2.
                EXPECT_EQ(point.summary.cycles + point.summary.cyclesWithoutCount,
                          point.cycles.size());
            }
        });
}

TEST(BridgeLossCampaignTest, APerRunCountsOnlyTheCyclesItRead) {
    // One point with default settings and two cycles, so that a loss can also fall after a cycle
    // that was fully read.
    ExpectOnlyMeasuredCycles({.points = {{}}, .cyclesPerPoint = 2});
}

// Each point's setting goes out before its cycles: a loss there ends the sweep.
TEST(BridgeLossCampaignTest, APerSweepCountsOnlyTheCyclesItRead) {
    // Two channels with one power and one mode, so that some losses come after the first channel's
    // results are recorded.
    ExpectOnlyMeasuredCycles(
        {.points = campaign::SweepPoints({2402, 2480}, {{1, "5dbm"}}, {{1, "BLE_1M"}}),
         .cyclesPerPoint = 1});
}

TEST(BridgeLossCampaignTest, AnRxSweepRecordsOnlyTheReadingsItTook) {
    ExpectOnlyMeasuredFigures<campaign::RxSweepResult>(
        "kr2401.ini",
        [](const link::CommandContext &context, station::Station &, platform::ManualClock &clock) {
            CampaignRig rig(context, clock);
            return campaign::RunRxSweep(rig.rig, {.channels = {2402, 2480}, .pa = {}});
        },
        [](const campaign::RxSweepResult &lost, const campaign::RxSweepResult &measured) {
            for (size_t i = 0; i < lost.points.size(); ++i) {
                // The count and the RSSI are judged separately, because a loss between the two
                // readings can leave a channel with one and not the other.
                if (lost.points[i].rxCount) {
                    EXPECT_EQ(lost.points[i].rxCount, measured.points.at(i).rxCount);
                }
                if (lost.points[i].rssiDbm) {
                    EXPECT_EQ(lost.points[i].rssiDbm, measured.points.at(i).rssiDbm);
                }
            }
        });
}

} // namespace
} // namespace kestran::bridge::testing
