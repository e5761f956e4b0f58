// "per" with a setting and an end, "per-sweep" and "rx-sweep": the settings logged as the
// window logs them, the summary's figures against the rows they come from, --max-per as the
// exit status, the columns of the CSV and JSON results, and sweeps that show the simulated
// bench's radio shape.

#include "CliRun.h"

#include "platform/Version.h"

#include "log/LogBlocks.h"
#include "per/PerSettings.h"
#include "profiles/TempFolder.h"
#include "sim/RadioShape.h"
#include "station/Station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// RadioShape takes a channel as its distance in MHz from this base, so 2441 becomes 41.
constexpr int32_t kChannelBase = 2400;

// Splits at every comma and knows nothing of quotes. The adapter column can hold a quoted comma,
// so tests that count fields pass the row through WithoutSource first; those that only read a
// column to the left of it need not.
std::vector<std::string> Fields(const std::string &row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    // getline yields nothing after a final comma, so the last empty cell is added here: "a,b,"
    // gives "a", "b" and "". An empty row gives no fields at all.
    if (!row.empty() && row.back() == ',')
        fields.emplace_back();
    return fields;
}

// The value after "@ <label>:" in the summary block.
std::string SummaryValue(const CliRun &run, const std::string &label) {
    // The colon is part of the match, so "PER" does not find the line of "PER mean".
    const std::string lead = "@ summary " + label + ":";
    // The search starts at the block's title and ends at the next banner, so a like line elsewhere
    // in the log is not taken. Without a block the loop does not run.
    const auto block = std::find(run.out.begin(), run.out.end(), "@ PER summary");
    for (auto line = block; line != run.out.end() && *line != log::kBanner; ++line)
        if (line->starts_with(lead))
            return line->substr(lead.size());
    // A missing value comes back as text that names its label. A string comparison then shows what
    // was absent, and std::stod throws on it.
    return "(no " + label + ")";
}

// Returns the whole document as one string, so that a key can be searched for wherever it stands.
std::string ReadText(const std::filesystem::path &path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The position of a power or mode name in the sample profile's list.
int IndexOf(const std::vector<std::string> &names, const std::string &name) {
    // A name that is not in the list gives the list's size, one past the last valid position.
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(PerCampaignTest, SettingsAreLoggedAsTheWindowLogsThemBeforeTheFirstCycle) {
    // The reference is a real station on the simulated bench, driven by the calls below. The test
    // holds no copy of the log's text, so the two sides are compared with each other.
    station::Station window(station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
    window.StartUp(kSampleConfig);
    log::LineLog expected;
    // This context is made after StartUp and writes to expected, which therefore starts with the
    // lines of the PER run.
    const link::CommandContext context = window.Context(expected);
    per::PerRun &run = window.Per();
    run.Start(context);
    const std::vector<std::string> &powers = window.Pages().powerNames;
    const std::vector<std::string> &modes = window.Pages().rfModeNames;
    // Power, channel, mode is the order the command must log, although the command line below
    // gives the channel first.
    per::SetPerPower(context, run.Boards(), IndexOf(powers, "5dbm"), "5dbm");
    per::SetPerChannel(context, run.Boards(), "2440");
    per::SetPerRfMode(context, run.Boards(), IndexOf(modes, "Zigbee_250K"), "Zigbee_250K");

    const CliRun cli = RunCliLines({"--sim", "loss=0", "per", "--channel", "2440", "--power",
                                    "5dbm", "--mode", "Zigbee_250K", "--cycles", "1"});
    EXPECT_EQ(cli.status, 0);
    const Lines &lines = expected.Lines();
    // Guards the slice and the index below: there must be at least one line after the settings.
    ASSERT_GT(cli.out.size(), lines.size());
    EXPECT_EQ(Lines(cli.out.begin(), cli.out.begin() + static_cast<std::ptrdiff_t>(lines.size())),
              Lines(lines.begin(), lines.end()));
    // The line right after the settings is already the first cycle's count, so nothing else is
    // logged in between.
    EXPECT_TRUE(cli.out[lines.size()].starts_with("@ the number of received packets:"));
}

TEST(PerCampaignTest, SummaryFiguresAreThoseOfTheCycleRows) {
    // No loss and total loss test the two ends of the range. The other two lose packets by chance,
    // with a fixed seed.
    struct Case {
        std::vector<std::string> faults;
    } cases[] = {{{"loss=0"}}, {{"loss=1"}}, {{"loss=0.2", "seed=5"}}, {{"loss=0.05", "seed=9"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.faults.front());
        TempFolder folder;
        const auto csv = folder.path() / "cycles.csv";
        std::vector<std::string> args;
        // Each fault needs a --sim of its own.
        for (const std::string &fault : c.faults)
            args.insert(args.end(), {"--sim", fault});
        args.insert(args.end(), {"per", "--cycles", "4", "--csv", csv.string()});
        const CliRun run = RunCliLines(args);
        EXPECT_EQ(run.status, 0);

        const Lines rows = ReadLines(csv);
        // The header and four cycles.
        ASSERT_EQ(rows.size(), 5u);
        int64_t received = 0;
        // The minimum starts at 1 and the maximum at 0, the opposite ends of what a PER can be, so
        // the first row replaces both or equals them.
        double perSum = 0, perMin = 1, perMax = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            // Column 7 is the received count. at() throws on a row that is too short, where an
            // index would read past the end.
            const int32_t count = std::stoi(Fields(rows[i]).at(7));
            // A cycle sends 1000 packets, so 800 received give (1000 - 800) / 1000 = 0.2.
            const double per = (1000.0 - count) / 1000.0;
            received += count;
            perSum += per;
            perMin = std::min(perMin, per);
            perMax = std::max(perMax, per);
        }
        EXPECT_EQ(SummaryValue(run, "cycles"), "4");
        EXPECT_EQ(SummaryValue(run, "packets sent"), "4000");
        EXPECT_EQ(SummaryValue(run, "packets received"), std::to_string(received));
        // The PER is worked out from the totals: 4 cycles of 1000 make 4000 sent, and 3200
        // received would give 0.2.
        EXPECT_DOUBLE_EQ(std::stod(SummaryValue(run, "PER")), (4000.0 - received) / 4000.0);
        // With cycles of equal size the mean equals the PER from the totals. It is reached by
        // adding up fractions, so rounding may make it differ slightly, and a small tolerance is
        // allowed.
        EXPECT_NEAR(std::stod(SummaryValue(run, "PER mean")), perSum / 4, 1e-9);
        EXPECT_DOUBLE_EQ(std::stod(SummaryValue(run, "PER min")), perMin);
        EXPECT_DOUBLE_EQ(std::stod(SummaryValue(run, "PER max")), perMax);
        // A run's duration runs to its last settled count.
        const std::string lastElapsed = Fields(rows.back()).at(1);
        EXPECT_DOUBLE_EQ(std::stod(SummaryValue(run, "duration")), std::stod(lastElapsed));
    }
}

TEST(PerCampaignTest, MaxPerDecidesTheExitStatus) {
    // The limit itself still passes: a PER of 1 passes against 1 and fails against 0.999. The same
    // holds at the low end, where 0 passes against 0.
    struct Case {
        std::string loss;
        std::string cycles;
        std::string limit;
        int status;
        std::string verdict;
    } cases[] = {
        {"0", "2", "0", 0, "pass, PER at most 0"},
        {"1", "2", "1", 0, "pass, PER at most 1"},
        {"1", "2", "0.999", 1, "fail, PER above 0.999"},
        {"0.2", "3", "0.05", 1, "fail, PER above 0.05"},
        {"0.2", "3", "0.5", 0, "pass, PER at most 0.5"},
        // No complete cycle, no figure: nothing passed.
        {"0", "0", "1", 1, "no figure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loss + " " + c.limit);
        // shape=off leaves the loss given in the case as the only source of lost packets.
        const CliRun run = RunCliLines({"--sim", "loss=" + c.loss, "--sim", "shape=off", "per",
                                        "--cycles", c.cycles, "--max-per", c.limit});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(SummaryValue(run, "verdict"), c.verdict);
        // A failed verdict is a result of the measurement and not an error, so it changes the
        // status and the summary but writes nothing to standard error.
        EXPECT_TRUE(run.err.empty());
    }
}

TEST(PerCampaignTest, ArgumentsThatDoNotReadAreUsageErrors) {
    // The cases cover names missing from a list, values that do not parse, options left out, and
    // two results sent to one file. In the last of these the paths are spelled differently but
    // lead to the same place.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"per", "--power", "9dbm"},
         "kestran-cli: per: '9dbm' is not in the power list (7dbm, 5dbm, 3dbm, 1dbm, 0dbm, "
         "-4.3dbm, "
         "-9.5dbm, -18dbm)"},
        {{"per", "--mode", "BLE_4M"},
         "kestran-cli: per: 'BLE_4M' is not in the RF mode list (BLE_2M, BLE_1M, Zigbee_250K, "
         "Private_500K)"},
        {{"per", "--channel", "2402,2480"},
         "kestran-cli: per: --channel takes one channel, not "
         "'2402,2480'"},
        {{"per", "--max-per", "5%"},
         "kestran-cli: per: --max-per: PER limit '5%' is not a fraction from 0 to 1"},
        {{"per-sweep", "--channels", "2402"}, "kestran-cli: per-sweep: --cycles is missing"},
        {{"per-sweep", "--cycles", "1", "--channels", "2480:2402"},
         "kestran-cli: per-sweep: --channels: channel range '2480:2402' runs downward"},
        {{"per-sweep", "--cycles", "1", "--channels", "2402", "--powers", "7dbm,,0dbm"},
         "kestran-cli: per-sweep: --powers: name list '7dbm,,0dbm' has an empty name"},
        {{"rx-sweep", "--channels", "2402", "--listen-ms", "0"},
         "kestran-cli: rx-sweep: --listen-ms needs milliseconds from 1 up, not '0'"},
        {{"rx-sweep"}, "kestran-cli: rx-sweep: --channels is missing"},
        {{"per", "--csv", "r.out", "--json", "r.out"},
         "kestran-cli: per: --csv 'r.out' and --json 'r.out' name the same file"},
        {{"per", "--csv", "r.out", "--json", "./sub/../r.out"},
         "kestran-cli: per: --csv 'r.out' and --json './sub/../r.out' name the same file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCliLines(c.args);
        EXPECT_EQ(run.status, 2);
        // Nothing may be logged, so the arguments have to be checked before the bench is started.
        EXPECT_TRUE(run.out.empty());
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.front(), c.message);
    }
}

// Runs once with both result files, so that the CSV and the JSON describe the same two cycles. No
// --mode is given, to show how each format writes a setting that is not known.
TEST(PerCampaignTest, CsvAndJsonCarryTheRunsContext) {
    TempFolder folder;
    const auto csv = folder.path() / "run.csv";
    const auto json = folder.path() / "run.json";
    const CliRun run = RunCliLines({"--sim", "loss=0", "--sim", "shape=off", "per", "--channel",
                                    "2426", "--power", "0dbm", "--cycles", "2", "--max-per", "0.1",
                                    "--csv", csv.string(), "--json", json.string()});
    EXPECT_EQ(run.status, 0);

    const Lines rows = ReadLines(csv);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "time,elapsed_s,profile,channel_mhz,power,mode,cycle,received,per,outcome,"
                       "adapter,version");
    // UTC with milliseconds, such as 2000-01-02T03:04:05.678Z.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (size_t i = 1; i < rows.size(); ++i) {
        // The adapter's text contains a comma and is therefore quoted. Fields would split it in
        // two, which is why the row goes through WithoutSource below.
        EXPECT_TRUE(rows[i].ends_with(",\"simulated bench with faults: loss=0, shape=off\"," +
                                      std::string(platform::Version())))
            << rows[i];
        const std::vector<std::string> fields = Fields(WithoutSource(rows[i]));
        // The header's twelve columns without adapter and version.
        ASSERT_EQ(fields.size(), 10u) << rows[i];
        EXPECT_TRUE(std::regex_match(fields[0], iso)) << fields[0];
        EXPECT_TRUE(std::regex_match(fields[1], std::regex(R"(\d+\.\d{3})"))) << fields[1];
        // Starts after the two time columns, whose values differ from run to run. The empty cell
        // is the mode that was not given, and row i belongs to cycle i because row 0 is the
        // header.
        EXPECT_EQ(Lines(fields.begin() + 2, fields.end()),
                  (Lines{"kr2401.ini", "2426", "0dbm", "", std::to_string(i), "1000", "0", "ok"}));
    }

    const std::string document = ReadText(json);
    // Each key is searched for on its own, so the order in the document does not matter. The unset
    // mode is null here where the CSV has an empty cell, and the two cycles add up to 2000
    // packets.
    for (const std::string key :
         {"\"kind\": \"per-run\"", "\"profile\": \"kr2401.ini\"", "\"outcome\": \"ok\"",
          "\"adapter\": \"simulated bench with faults: loss=0, shape=off\"",
          "\"cycles_per_point\": 2", "\"max_per\": 0.1", "\"verdict\": \"pass\"",
          "\"channel_mhz\": 2426", "\"power\": \"0dbm\"", "\"mode\": null",
          "\"packets_sent\": 2000", "\"packets_received\": 2000", "\"cycle\": 2"})
        EXPECT_NE(document.find(key), std::string::npos) << key;
    EXPECT_TRUE(std::regex_search(document, std::regex("\"started\": \"\\d{4}-")));
}

TEST(PerCampaignTest, RowsNameTheSettingTheBoardsWereGivenBeforeTheRun) {
    // The same script runs on two chips. Channel and mode are set by commands of their own before
    // the second per, which itself gives only a power, so the first chip's rows must take the rest
    // from what was set earlier.
    struct Case {
        std::string chip;
        Lines setting; // channel_mhz, power, mode in the rows
    } cases[] = {
        {"kr2401.ini", {"2480", "0dbm", "BLE_1M"}},
        // This chip's DUT is reset before a power change, which clears the rest.
        {"kr2402_pa.ini", {"", "0dbm", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip);
        TempFolder folder;
        const auto csv = folder.path() / "run.csv";
        // The first per has no --csv, so the file has only the rows of the second.
        const auto script = folder.Write("soak.kcli", "per --cycles 1\n"
                                                      "per-set-channel 2480\n"
                                                      "per-set-rf-mode BLE_1M\n"
                                                      "per --cycles 2 --power 0dbm --csv " +
                                                          csv.string() + "\n");
        const CliRun run = RunCliLines({"--chip", c.chip, "--script", script.string()});
        EXPECT_EQ(run.status, 0);
        const Lines rows = ReadLines(csv);
        // The header and the two cycles of the second run.
        ASSERT_EQ(rows.size(), 3u);
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> fields = Fields(WithoutSource(rows[i]));
            ASSERT_EQ(fields.size(), 10u) << rows[i];
            // Columns 3, 4 and 5; the end of the range is not included.
            EXPECT_EQ(Lines(fields.begin() + 3, fields.begin() + 6), c.setting) << rows[i];
        }
    }
}

TEST(PerCampaignTest, UnwritableJsonIsAFailedWriteAndLeavesNoDocument) {
    // The folder does not exist, so the document cannot be created. That counts as a failed write
    // with status 4, unlike the argument errors, which give 2.
    const CliRun run = RunCliLines({"per", "--cycles", "1", "--json", "/nonexistent/dir/r.json"});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, Lines{"kestran-cli: cannot write '/nonexistent/dir/r.json': No such file "
                             "or directory"});
}

// The sweep's points in the order planned, each PER as the radio shape gives it for its
// channel and power: none lost where the shape loses none, about the shape's loss elsewhere.
TEST(PerCampaignTest, PerSweepRowsShowTheRadioShape) {
    TempFolder folder;
    const auto csv = folder.path() / "sweep.csv";
    // loss=0 leaves the shape as the only cause of loss, so the measured PER can be held against
    // it.
    const CliRun run =
        RunCliLines({"--sim", "loss=0", "per-sweep", "--channels", "2402,2441,2480", "--powers",
                     "7dbm,-18dbm", "--cycles", "3", "--csv", csv.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.Says("@ PER sweep: 6 points, 3 cycles each"));

    const Lines rows = ReadLines(csv);
    // The header and 2 powers times 3 channels.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "time,elapsed_s,profile,channel_mhz,power,mode,cycles,packets_sent,"
                       "packets_received,per,per_mean,per_min,per_max,duration_s,"
                       "cycles_without_count,adapter,version");
    // Built with its defaults, as the model the bench's figures are compared with.
    const sim::RadioShape shape;
    // The power as its cell holds it: a spreadsheet takes no formula from "-18dbm".
    const struct {
        int32_t mhz;
        std::string power;
        // The power's position in the sample list of eight names: 7dbm is 0 and -18dbm is 7. The
        // points list all channels at one power before the next power, and the rows must follow
        // that order.
        uint8_t powerStep;
    } points[] = {{2402, "7dbm", 0},    {2441, "7dbm", 0},    {2480, "7dbm", 0},
                  {2402, "'-18dbm", 7}, {2441, "'-18dbm", 7}, {2480, "'-18dbm", 7}};
    bool someLoss = false;
    // Point i is in row i + 1, after the header.
    for (size_t i = 0; i < std::size(points); ++i) {
        const std::vector<std::string> fields = Fields(WithoutSource(rows[i + 1]));
        // The header's seventeen columns without adapter and version.
        ASSERT_EQ(fields.size(), 15u) << rows[i + 1];
        EXPECT_EQ(fields[3], std::to_string(points[i].mhz));
        EXPECT_EQ(fields[4], points[i].power);
        EXPECT_EQ(fields[6], "3");
        // The channel goes in as an offset: 2402 - 2400 = 2.
        const double loss =
            shape.Loss(static_cast<uint8_t>(points[i].mhz - kChannelBase), points[i].powerStep);
        const double per = std::stod(fields[9]);
        SCOPED_TRACE(rows[i + 1]);
        // Where the shape loses nothing the PER must be exactly 0. Elsewhere it varies by chance:
        // over 3000 packets the standard deviation is at most about 0.009, so 0.06 leaves more
        // than six of them.
        if (loss == 0.0)
            EXPECT_EQ(per, 0.0);
        else
            EXPECT_NEAR(per, loss, 0.06); // 3000 packets, each lost by chance
        // A loss above 0.1 is larger than the tolerance, so at such a point a bench that lost
        // nothing would fail the check above.
        someLoss = someLoss || loss > 0.1;
    }
    EXPECT_TRUE(someLoss) << "the sweep must reach where the shape loses packets";

    // The counterpart without the shape: at the lowest power and the outer channels, no packet may
    // be lost.
    const CliRun flat =
        RunCliLines({"--sim", "loss=0", "--sim", "shape=off", "per-sweep", "--channels",
                     "2402,2480", "--powers", "-18dbm", "--cycles", "1", "--csv", "-"});
    EXPECT_EQ(flat.status, 0);
    // With the CSV on standard output only the header and the two points are there.
    ASSERT_EQ(flat.out.size(), 3u);
    for (size_t i = 1; i < flat.out.size(); ++i)
        EXPECT_EQ(Fields(flat.out[i]).at(8), "1000") << flat.out[i];
}

TEST(PerCampaignTest, RxSweepRowsShowTheRadioShape) {
    TempFolder folder;
    const auto csv = folder.path() / "rx.csv";
    const auto json = folder.path() / "rx.json";
    const CliRun run = RunCliLines({"rx-sweep", "--channels", "2402,2441,2480", "--listen-ms",
                                    "1000", "--csv", csv.string(), "--json", json.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.Says("@ RX sweep: 3 channels, 1000 ms each"));

    const Lines rows = ReadLines(csv);
    // The header and three channels.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              "time,elapsed_s,profile,channel_mhz,rx_count,rssi_dbm,outcome,adapter,version");
    const sim::RadioShape shape;
    // Stays 0 if no row has the centre channel, and then the lower bound below fails.
    int32_t centreCount = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> fields = Fields(WithoutSource(rows[i]));
        // The header's nine columns without adapter and version.
        ASSERT_EQ(fields.size(), 7u) << rows[i];
        const auto channel = static_cast<uint8_t>(std::stoi(fields[3]) - kChannelBase);
        // The signal strength is compared exactly, at power step 0; only the packet count is
        // allowed a range.
        EXPECT_EQ(std::stoi(fields[5]), shape.RssiDbm(channel, 0)) << rows[i];
        EXPECT_EQ(fields[6], "ok");
        // The centre is taken from the shape and not written here as a channel number.
        if (channel == shape.centreChannel)
            centreCount = std::stoi(fields[4]);
    }
    // A second of the generator's packets (and those of the reads after it), none lost at the
    // centre, fewer at the band edges.
    EXPECT_GE(centreCount, 1000);
    EXPECT_LE(centreCount, 1050);
    // Rows 1 and 3 are 2402 and 2480, the first and last channels listened to.
    for (const size_t edge : {size_t{1}, size_t{3}})
        EXPECT_LT(std::stoi(Fields(rows[edge]).at(4)), centreCount) << rows[edge];
    const std::string document = ReadText(json);
    for (const std::string key :
         {"\"kind\": \"rx-sweep\"", "\"listen_ms\": 1000", "\"rssi_dbm\": -40", "\"rx_count\": "})
        EXPECT_NE(document.find(key), std::string::npos) << key;

    // Without the shape, or with the DUT's RSSI pinned, no generator: the DUT's own figures.
    const struct {
        std::string fault;
        std::string rowEnd;
    } flatBenches[] = {{"shape=off", ",0,-60,ok"}, {"rssi=-75", ",0,-75,ok"}};
    // Either setting must give a count of 0. Without the shape the signal strength reads -60, and
    // when pinned it reads the value given, -75.
    for (const auto &c : flatBenches) {
        const CliRun flat =
            RunCliLines({"--sim", c.fault, "rx-sweep", "--channels", "2402,2441", "--csv", "-"});
        EXPECT_EQ(flat.status, 0);
        ASSERT_EQ(flat.out.size(), 3u);
        for (size_t i = 1; i < flat.out.size(); ++i)
            EXPECT_TRUE(WithoutSource(flat.out[i]).ends_with(c.rowEnd)) << flat.out[i];
    }
}

// Interrupted in its second point of three, a sweep keeps the rows written and says how far
// it got; its table has the points begun.
TEST(PerCampaignTest, AnInterruptMidSweepKeepsTheRowsWrittenSoFar) {
    // At about six looks a cycle, a point of two cycles takes about 12, so look 20 falls in the
    // second point, which ends near 24. An RX point takes one look, so the second look belongs to
    // the second point.
    const struct {
        std::vector<std::string> args;
        int looks; // for an interrupt: a PER cycle waits about six times, an RX point once
        std::string said;
        std::string title;
    } cases[] = {
        {{"per-sweep", "--channels", "2402,2441,2480", "--cycles", "2"},
         20,
         "per-sweep stopped after 1 of 3 points",
         "@ PER sweep: 2 points, 2 cycles each"},
        {{"rx-sweep", "--channels", "2402,2441,2480"},
         2,
         "rx-sweep stopped after 1 of 3 channels",
         "@ RX sweep: 1 channel, 1000 ms each"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        TempFolder folder;
        const auto csv = folder.path() / "cut.csv";
        std::vector<std::string> args = c.args;
        // The file is added here because its folder is new for each case.
        args.insert(args.end(), {"--csv", csv.string()});
        CliEnvironment environment;
        environment.interrupts = InterruptAfter(SIGINT, c.looks);
        const CliRun run = RunCliLines(args, environment);
        EXPECT_EQ(run.status, 130);
        const Lines rows = ReadLines(csv);
        // The header and the first point are certain. A third line is allowed for the second
        // point, which had begun.
        ASSERT_GE(rows.size(), 2u);
        ASSERT_LE(rows.size(), 3u);
        EXPECT_EQ(Fields(rows[1]).at(3), "2402");
        // The message counts only completed points, so it says 1 of 3 in both cases.
        EXPECT_EQ(run.err, Lines{"kestran-cli: interrupted by SIGINT; " + c.said});
        // In the PER sweep the title counts the point that was cut short, so it says 2 where the
        // message says 1.
        EXPECT_TRUE(run.Says(c.title));
    }
}

} // namespace
} // namespace kestran::cli
