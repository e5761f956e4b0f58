// The CSV tables' columns and the JSON documents, for results built by hand.

#include "campaign/CsvTables.h"
#include "campaign/Json.h"
#include "campaign/ResultsJson.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestran::campaign {
namespace {

using namespace std::chrono;
using Rows = std::vector<std::string>;

// Offsets from 09:00:00 UTC on 1 March 2025: `At(3, 305)` is written as 2025-03-01T09:00:03.305Z.
WallTime At(int second, int millisecond = 0) {
    return sys_days{year{2025} / March / 1} + hours{9} + seconds{second} +
           milliseconds{millisecond};
}

// Two cycles at 2426 MHz, 5dbm, BLE_1M; then a point at 2480 MHz that was interrupted before
// its first cycle.
PerCampaignResult TwoPoints() {
    PerCampaignResult result;
    result.info = {"kr2401.ini", At(0), "simulated bench", "2.1.0"};
    result.cyclesPerPoint = 2;
    result.outcome = link::Outcome::Failed(link::Failure::Interrupted);
    PerPointResult first;
    first.setting = {2426, per::ListItem{1, "5dbm"}, per::ListItem{1, "BLE_1M"}};
    first.cycles = {{1, At(3, 305), 3305, 998, 0.002}, {2, At(6, 610), 6610, 1000, 0.0}};
    first.summary = Summarize(first.cycles, 6610);
    first.time = At(6, 611);
    first.elapsedMs = 6610;
    PerPointResult second;
    second.setting = {2480, std::nullopt, std::nullopt};
    second.summary = Summarize({}, 0);
    second.time = At(7);
    second.elapsedMs = 7100;
    result.points = {first, second};
    return result;
}

TEST(CsvTablesTest, PerCyclesOneRowPerCompleteCycleWithItsSetting) {
    EXPECT_EQ(std::string(kPerCycleHeader),
              "time,elapsed_s,profile,channel_mhz,power,mode,cycle,received,per,outcome,adapter,"
              "version");
    EXPECT_EQ(PerCycleRows(TwoPoints()),
              (Rows{"2025-03-01T09:00:03.305Z,3.305,kr2401.ini,2426,5dbm,BLE_1M,1,998,0.002,ok,"
                    "simulated bench,2.1.0",
                    "2025-03-01T09:00:06.610Z,6.610,kr2401.ini,2426,5dbm,BLE_1M,2,1000,0,ok,"
                    "simulated bench,2.1.0"}));
}

TEST(CsvTablesTest, PerPointsOneRowPerSettingAndEmptyCellsForWhatIsNotThere) {
    EXPECT_EQ(std::string(kPerPointHeader),
              "time,elapsed_s,profile,channel_mhz,power,mode,cycles,packets_sent,"
              "packets_received,per,per_mean,per_min,per_max,duration_s,cycles_without_count,"
              "adapter,version");
    EXPECT_EQ(PerPointRows(TwoPoints()),
              (Rows{"2025-03-01T09:00:06.611Z,6.610,kr2401.ini,2426,5dbm,BLE_1M,2,2000,1998,"
                    "0.001,0.001,0,0.002,6.610,0,simulated bench,2.1.0",
                    "2025-03-01T09:00:07.000Z,7.100,kr2401.ini,2480,,,0,0,0,,,,,0.000,0,"
                    "simulated bench,2.1.0"}));
}

TEST(CsvTablesTest, RxPointsCarryTheirOutcome) {
    RxSweepResult result;
    result.info = {"kr3001.ini", At(0), "QV_USB2.15.DLL", "2.1.0"};
    result.points = {
        {2402, At(1, 12), 1012, {}, 912, -59},
        {2426, At(2, 30), 2030, link::Outcome::Failed(link::Failure::NoSwireSlave), {}, {}}};
    EXPECT_EQ(std::string(kRxPointHeader),
              "time,elapsed_s,profile,channel_mhz,rx_count,rssi_dbm,outcome,adapter,version");
    EXPECT_EQ(RxPointRows(result),
              (Rows{"2025-03-01T09:00:01.012Z,1.012,kr3001.ini,2402,912,-59,ok,QV_USB2.15.DLL,"
                    "2.1.0",
                    "2025-03-01T09:00:02.030Z,2.030,kr3001.ini,2426,,,"
                    "no DUT on the single-wire bus,QV_USB2.15.DLL,2.1.0"}));
}

TEST(CsvTablesTest, TextsWithCommasQuotesOrLineBreaksAreQuoted) {
    const CampaignInfo info{"bench \"A\", rev 2.ini", At(0),
                            "simulated bench with faults: no-usb=1, dut-silent", "2.1.0"};
    const per::PerSetting setting{std::nullopt, per::ListItem{0, "7,5dbm"},
                                  per::ListItem{0, "two\nlines"}};
    EXPECT_EQ(PerCycleRow(info, setting, {1, At(1), 1000, 1000, 0.0}),
              "2025-03-01T09:00:01.000Z,1.000,\"bench \"\"A\"\", rev 2.ini\",,\"7,5dbm\","
              "\"two\nlines\",1,1000,0,ok,\"simulated bench with faults: no-usb=1, dut-silent\","
              "2.1.0");
}

// A cell a spreadsheet would take for a formula is neutralised as the OWASP guidance says; a
// negative number stays a number.
TEST(CsvTablesTest, CellsThatWouldBeFormulasBeginWithAQuote) {
    struct Case {
        std::string_view text;
        std::string_view cell;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"open\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"open\"\")\""},
        {"+1+cmd", "'+1+cmd"},
        {"@SUM(1)", "'@SUM(1)"},
        {"=1+2.ini", "'=1+2.ini"},
        {"-18dbm", "'-18dbm"},
        {"-2+3", "'-2+3"},
        {"-", "'-"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"-59", "-59"},
        {"-0.5", "-0.5"},
        {"-.5", "-.5"},
        {"-1e-05", "-1e-05"},
        {"-1e", "'-1e"},
        {"-1.2.3", "'-1.2.3"},
        {"a=b", "a=b"},
        {"5dbm", "5dbm"},
        {"", ""},
        {"\xB5s.ini", "\xC2\xB5s.ini"}, // Windows-1252 µ, in UTF-8 as the JSON has it
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvField(c.text), c.cell) << testing::PrintToString(c.text);
    const CampaignInfo info{"=1+2.ini", At(0), "simulated bench", "2.1.0"};
    const per::PerSetting setting{2440, per::ListItem{0, "-18dbm"}, per::ListItem{0, "@BLE"}};
    EXPECT_EQ(PerCycleRow(info, setting, {1, At(1), 1000, 1000, 0.0}),
              "2025-03-01T09:00:01.000Z,1.000,'=1+2.ini,2440,'-18dbm,'@BLE,1,1000,0,ok,"
              "simulated bench,2.1.0");
    RxSweepResult sweep;
    sweep.info = info;
    sweep.points = {{2402, At(1, 12), 1012, {}, 912, -59}};
    EXPECT_EQ(RxPointRows(sweep), Rows{"2025-03-01T09:00:01.012Z,1.012,'=1+2.ini,2402,912,-59,ok,"
                                       "simulated bench,2.1.0"});
}

TEST(ResultsJsonTest, APerRunOrSweepDocument) {
    EXPECT_EQ(PerJson(TwoPoints(), PerKind::Sweep, 0.0015), R"({
  "kind": "per-sweep",
  "profile": "kr2401.ini",
  "adapter": "simulated bench",
  "version": "2.1.0",
  "started": "2025-03-01T09:00:00.000Z",
  "outcome": "interrupted",
  "settings": {
    "cycles_per_point": 2,
    "max_per": 0.0015
  },
  "verdict": "no figure",
  "points": [
    {
      "channel_mhz": 2426,
      "power": "5dbm",
      "mode": "BLE_1M",
      "time": "2025-03-01T09:00:06.611Z",
      "elapsed_s": 6.610,
      "summary": {
        "cycles": 2,
        "packets_sent": 2000,
        "packets_received": 1998,
        "per": 0.001,
        "per_mean": 0.001,
        "per_min": 0,
        "per_max": 0.002,
        "duration_s": 6.610,
        "cycles_without_count": 0,
        "verdict": "pass"
      },
      "cycles": [
        {"cycle": 1, "time": "2025-03-01T09:00:03.305Z", "elapsed_s": 3.305, "received": 998, "per": 0.002},
        {"cycle": 2, "time": "2025-03-01T09:00:06.610Z", "elapsed_s": 6.610, "received": 1000, "per": 0}
      ]
    },
    {
      "channel_mhz": 2480,
      "power": null,
      "mode": null,
      "time": "2025-03-01T09:00:07.000Z",
      "elapsed_s": 7.100,
      "summary": {
        "cycles": 0,
        "packets_sent": 0,
        "packets_received": 0,
        "per": null,
        "per_mean": null,
        "per_min": null,
        "per_max": null,
        "duration_s": 0.000,
        "cycles_without_count": 0,
        "verdict": "no figure"
      },
      "cycles": []
    }
  ]
}
)");
}

// A cycle whose count was not read: no figure in its row, null in the document, and the
// point's summary says how many there were.
TEST(ResultsJsonTest, ACycleWithoutACountIsEmptyInTheTableAndNullInTheDocument) {
    PerCampaignResult result = TwoPoints();
    PerPointResult &point = result.points.front();
    point.cycles.push_back({.cycle = 3,
                            .time = At(9, 915),
                            .elapsedMs = 9915,
                            .received = std::nullopt,
                            .per = std::nullopt});
    point.summary = Summarize(point.cycles, 9915);
    result.points.resize(1);
    result.outcome = link::Outcome::Failed(link::Failure::NoCount);

    EXPECT_EQ(PerCycleRows(result).back(),
              "2025-03-01T09:00:09.915Z,9.915,kr2401.ini,2426,5dbm,BLE_1M,3,,,no count,"
              "simulated bench,2.1.0");
    EXPECT_EQ(PerPointRows(result).back(),
              "2025-03-01T09:00:06.611Z,6.610,kr2401.ini,2426,5dbm,BLE_1M,2,2000,1998,0.001,0.001,"
              "0,0.002,9.915,1,simulated bench,2.1.0");
    const std::string json = PerJson(result, PerKind::Run, 0.01);
    for (const char *part :
         {"\"outcome\": \"cycles without a count\"", "\"verdict\": \"incomplete\"",
          "\"cycles_without_count\": 1",
          "{\"cycle\": 3, \"time\": \"2025-03-01T09:00:09.915Z\", \"elapsed_s\": 9.915, "
          "\"received\": null, \"per\": null}"})
        EXPECT_NE(json.find(part), std::string::npos) << part;
}

TEST(ResultsJsonTest, ARunWithoutALimitHasNoVerdictAndAnOpenCycleCount) {
    PerCampaignResult result = TwoPoints();
    result.points.resize(1);
    result.cyclesPerPoint.reset();
    const std::string json = PerJson(result, PerKind::Run, std::nullopt);
    // `rfind` with position 0 can match only at the very start, so this checks how the document
    // begins.
    EXPECT_EQ(json.rfind("{\n  \"kind\": \"per-run\",", 0), 0u);
    // An open cycle count and a missing limit are written as null and not left out. The points
    // follow the settings directly, and the last check makes sure that no point's summary holds a
    // verdict either.
    EXPECT_NE(json.find("\"cycles_per_point\": null,\n    \"max_per\": null\n  },\n  \"points\""),
              std::string::npos);
    EXPECT_EQ(json.find("verdict"), std::string::npos);
}

TEST(ResultsJsonTest, AnRxSweepDocument) {
    RxSweepResult result;
    result.info = {"kr3001.ini", At(0), "QV_USB2.15.DLL", "2.1.0"};
    result.listenMs = 1000;
    result.points = {{2402, At(1, 12), 1012, {}, 912, -59}};
    EXPECT_EQ(RxSweepJson(result), R"({
  "kind": "rx-sweep",
  "profile": "kr3001.ini",
  "adapter": "QV_USB2.15.DLL",
  "version": "2.1.0",
  "started": "2025-03-01T09:00:00.000Z",
  "outcome": "ok",
  "settings": {
    "listen_ms": 1000
  },
  "points": [
    {"channel_mhz": 2402, "time": "2025-03-01T09:00:01.012Z", "elapsed_s": 1.012, "rx_count": 912, "rssi_dbm": -59, "outcome": "ok"}
  ]
}
)");
}

TEST(JsonWriterTest, EscapesTextsAndWritesWhatIsNotANumberAsNull) {
    JsonWriter json;
    // The argument `true` keeps the array on one line. JSON has no text for NaN or infinity, so
    // both become null, and the smallest 64-bit integer must come out with all its digits, not
    // rounded through a double.
    json.BeginArray(true)
        .String("a \"b\" \\ c\n\t\x01")
        .Number(NAN)
        .Number(INFINITY)
        .Number(-0.25)
        .Integer(INT64_MIN)
        .BeginObject()
        .EndObject()
        .BeginArray()
        .EndArray()
        .EndArray();
    EXPECT_EQ(json.Text(),
              "[\"a \\\"b\\\" \\\\ c\\n\\t\\u0001\", null, null, -0.25, -9223372036854775808, {}, "
              "[]]\n");
}

// Profiles written on Windows hold names in its code page: the document is UTF-8 all the
// same, each byte that is not UTF-8 read as Windows-1252.
TEST(JsonWriterTest, TextsAreAlwaysUtf8) {
    JsonWriter json;
    // The first literal is split before "ber" because a hex escape takes every hex digit that
    // follows, and "b" and "e" would be read as part of it.
    json.BeginArray(true)
        .String("\xb5s \xfc"
                "ber")               // Windows-1252 µ, ü
        .String("caf\xc3\xa9")       // UTF-8 é stays as it is
        .String("\x80\x81 \xe2\x82") // €, a byte the code page leaves undefined, a cut-off sequence
        .EndArray();
    // The lone byte B5 becomes C2 B5 and FC becomes C3 BC. 80 is the euro sign, E2 82 AC; the
    // undefined 81 becomes the control character U+0081. The cut-off E2 82 is no UTF-8, so its two
    // bytes are read one by one.
    EXPECT_EQ(json.Text(), "[\"\xc2\xb5s \xc3\xbc"
                           "ber\", \"caf\xc3\xa9\", "
                           "\"\xe2\x82\xac\xc2\x81 \xc3\xa2\xe2\x80\x9a\"]\n");
}

// A document given a sink goes there in pieces, the same text as one kept whole.
TEST(JsonWriterTest, ADocumentWithASinkGoesOutInPieces) {
    // One function writes both documents, so any difference between them comes from the sink
    // alone. With 20000 objects the text is long enough to go out in more than one piece.
    const auto write = [](JsonWriter &json) {
        json.BeginArray();
        for (int i = 0; i < 20000; ++i)
            json.BeginObject(true).Key("cycle").Integer(i).EndObject();
        json.EndArray();
    };
    JsonWriter whole;
    write(whole);
    std::string pieces;
    int count = 0;
    JsonWriter streamed([&](std::string_view piece) {
        pieces += piece;
        ++count;
    });
    write(streamed);
    // Before `Finish` the writer still holds back the end of the document, even though the array
    // is closed. A caller that leaves out `Finish` is left with a cut-off text.
    EXPECT_LT(pieces.size(), whole.Text().size());
    streamed.Finish();
    EXPECT_EQ(pieces, whole.Text());
    EXPECT_GT(count, 2);
}

TEST(JsonWriterTest, NumbersAreTheShortestTextThatReadsBack) {
    // The sum of 0.1 and 0.2 is not the double nearest to 0.3, and it takes 17 digits to tell them
    // apart. Very small values get an exponent here, where `PerText` writes 0.0000001 in full, and
    // NaN gives an empty text.
    EXPECT_EQ(ExactNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ExactNumber(509.0 / 4000.0), "0.12725");
    EXPECT_EQ(ExactNumber(1e-7), "1e-07");
    EXPECT_EQ(ExactNumber(NAN), "");
}

} // namespace
} // namespace kestran::campaign
