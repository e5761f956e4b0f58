/*
 * Writes a campaign's result as one JSON object through a JsonWriter, in a single pass from the
 * opening members to the list of points. The PER and RX writers share Opening and Stamp, which add
 * members to an object that the caller has begun or must end. Every Begin call therefore needs its
 * End in the right order, across functions too. The two functions that return a string run the
 * same writers on a JsonWriter without a sink.
 */
#include "campaign/ResultsJson.h"

#include "campaign/Json.h"

namespace kestran::campaign {

namespace {

std::optional<std::string> NameOf(const std::optional<per::ListItem> &item) {
    return item ? std::optional(item->name) : std::nullopt;
}

// Leaves the top object open for the caller to fill and end. The extra members land between
// "outcome" and "settings"; extra must write whole key and value pairs, end what it begins, and
// avoid the names used later, such as "points".
void Opening(JsonWriter &json, std::string_view kind, const CampaignInfo &info,
             const link::Outcome &outcome, const ExtraMembers &extra) {
    json.BeginObject();
    json.Key("kind").String(kind);
    json.Key("profile").String(info.profile);
    json.Key("adapter").String(info.adapter);
    json.Key("version").String(info.version);
    json.Key("started").String(IsoTime(info.started));
    json.Key("outcome").String(link::FailureText(outcome.Why()));
    if (extra)
        extra(json);
}

void Stamp(JsonWriter &json, WallTime time, uint64_t elapsedMs) {
    json.Key("time").String(IsoTime(time));
    // Written raw, so that the three decimals stay and the value is still a number: 1805 ms
    // becomes 1.805, without quotes.
    json.Key("elapsed_s").RawNumber(SecondsText(elapsedMs));
}

void Summary(JsonWriter &json, const PerSummary &summary, std::optional<double> maxPer) {
    // Without a counted cycle all four PER figures become null, while the counts beside them stay
    // numbers.
    const auto figure = [&](double PerFigures::*which) {
        return summary.per ? std::optional((*summary.per).*which) : std::nullopt;
    };
    json.Key("summary").BeginObject();
    json.Key("cycles").Integer(summary.cycles);
    json.Key("packets_sent").Integer(static_cast<int64_t>(summary.packetsSent));
    json.Key("packets_received").Integer(summary.packetsReceived);
    json.Key("per").NumberOrNull(figure(&PerFigures::overall));
    json.Key("per_mean").NumberOrNull(figure(&PerFigures::mean));
    json.Key("per_min").NumberOrNull(figure(&PerFigures::min));
    json.Key("per_max").NumberOrNull(figure(&PerFigures::max));
    json.Key("duration_s").RawNumber(SecondsText(summary.durationMs));
    json.Key("cycles_without_count").Integer(summary.cyclesWithoutCount);
    // Without a limit the member is left out, not written as null.
    if (maxPer)
        json.Key("verdict").String(VerdictName(Judge(summary, *maxPer)));
    json.EndObject();
}

void Point(JsonWriter &json, const PerPointResult &point, std::optional<double> maxPer) {
    json.BeginObject();
    const per::PerSetting &setting = point.setting;
    json.Key("channel_mhz").IntegerOrNull(setting.channelMhz);
    json.Key("power").StringOrNull(NameOf(setting.power));
    json.Key("mode").StringOrNull(NameOf(setting.mode));
    Stamp(json, point.time, point.elapsedMs);
    Summary(json, point.summary, maxPer);
    json.Key("cycles").BeginArray();
    // Cycles without a count are listed too, with null figures, so the array can be longer than
    // the summary's "cycles": 20 kept rows with 3 uncounted give 17 there. When the plan kept no
    // rows the array is empty but still present.
    for (const CycleRow &row : point.cycles) {
        json.BeginObject(true);
        json.Key("cycle").Integer(row.cycle);
        Stamp(json, row.time, row.elapsedMs);
        json.Key("received").IntegerOrNull(row.received);
        json.Key("per").NumberOrNull(row.per);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

void WritePerJson(JsonWriter &json, const PerCampaignResult &result, PerKind kind,
                  std::optional<double> maxPer, const ExtraMembers &extra) {
    Opening(json, kind == PerKind::Run ? "per-run" : "per-sweep", result.info, result.outcome,
            extra);
    json.Key("settings").BeginObject();
    // Null for a run planned without an end.
    json.Key("cycles_per_point").IntegerOrNull(result.cyclesPerPoint);
    json.Key("max_per").NumberOrNull(maxPer);
    json.EndObject();
    // This verdict covers the whole campaign: one failed point among passes makes it a fail,
    // though each point keeps its own verdict in its summary.
    if (maxPer)
        json.Key("verdict").String(VerdictName(Judge(result, *maxPer)));
    json.Key("points").BeginArray();
    for (const PerPointResult &point : result.points)
        Point(json, point, maxPer);
    json.EndArray();
    json.EndObject();
    // Must follow the last EndObject: with a sink, the text still held back is handed over only
    // here.
    json.Finish();
}

void WriteRxSweepJson(JsonWriter &json, const RxSweepResult &result, const ExtraMembers &extra) {
    Opening(json, "rx-sweep", result.info, result.outcome, extra);
    json.Key("settings").BeginObject();
    json.Key("listen_ms").Integer(result.listenMs);
    json.EndObject();
    json.Key("points").BeginArray();
    for (const RxPoint &point : result.points) {
        json.BeginObject(true);
        json.Key("channel_mhz").Integer(point.channelMhz);
        Stamp(json, point.time, point.elapsedMs);
        json.Key("rx_count").IntegerOrNull(point.rxCount);
        json.Key("rssi_dbm").IntegerOrNull(point.rssiDbm);
        // The point's own outcome, apart from the sweep's in the opening members, so a reader can
        // tell which channel failed.
        json.Key("outcome").String(link::FailureText(point.outcome.Why()));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
}

std::string PerJson(const PerCampaignResult &result, PerKind kind, std::optional<double> maxPer,
                    const ExtraMembers &extra) {
    // No sink, so the whole document is held in memory; for a long result, WritePerJson on a
    // writer with a sink avoids that.
    JsonWriter json;
    WritePerJson(json, result, kind, maxPer, extra);
    return json.Text();
}

std::string RxSweepJson(const RxSweepResult &result, const ExtraMembers &extra) {
    JsonWriter json;
    WriteRxSweepJson(json, result, extra);
    return json.Text();
}

} // namespace kestran::campaign
