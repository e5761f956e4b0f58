/*
 * Runs one PER campaign, either a single setting or a sweep, and carries what it measures to the
 * CSV, the recorder, the log, the JSON document and the session's verdict. RunPer claims the
 * result files and opens the CSV before the campaign starts, then hands the core two callbacks
 * that write and record rows while it runs. The log block, the JSON and the verdict come from the
 * returned result, once the CSV is closed. An interrupt is told to the session as work cut short
 * and does not come back as a failed outcome.
 */
#include "cli/campaigns/PerRunner.h"

#include "campaign/CampaignLog.h"
#include "campaign/CsvTables.h"
#include "campaign/Rig.h"
#include "campaign/WallClock.h"

namespace kestran::cli {

namespace {

using campaign::PerKind;

std::string CommandName(PerKind kind) {
    return kind == PerKind::Run ? "per" : "per-sweep";
}

// What an interrupt left undone, e.g. "per stopped after 3 of 10 cycles".
std::string Undone(const PerRequest &request, const campaign::PerCampaignResult &result) {
    // Dereferences the optional, so a caller must have checked that a cycle count was given, as
    // RunPer does.
    const uint32_t planned = *request.plan.cyclesPerPoint;
    if (request.kind == PerKind::Run) {
        // An interrupt can come before there is any point, and then 0 cycles are reported.
        const uint32_t done = result.points.empty() ? 0 : result.points.front().summary.CyclesRun();
        return "per stopped after " + std::to_string(done) + " of " + std::to_string(planned) +
               " cycles";
    }
    return "per-sweep stopped after " + std::to_string(campaign::CompletePoints(result)) + " of " +
           std::to_string(request.plan.points.size()) + " points";
}

void AddResultToLog(Session &session, const PerRequest &request,
                    const campaign::PerCampaignResult &result) {
    // Must stay ahead of the front() below, which is undefined on an empty vector.
    if (result.points.empty())
        return;
    if (request.kind == PerKind::Run)
        campaign::AddSummaryBlock(session.Log(), result.points.front().summary, request.maxPer,
                                  session.DecimalSeparator());
    else
        campaign::AddPerSweepTable(session.Log(), result, request.maxPer,
                                   session.DecimalSeparator());
}

} // namespace

link::Outcome RunPer(Session &session, const PerRequest &request) {
    const std::string command = CommandName(request.kind);
    // Declared before the CSV and so destroyed after it: the files stay claimed until RunPer
    // returns, through the JSON write too.
    const ResultClaims claims(command, request.results);
    CsvOutput csv(session, command, request.results.csv);
    if (!csv.Ready()) {
        // Nothing failed: the interrupt left it undone, which the exit status says.
        session.NoteCutShort(command + " not started: its CSV " + QuotedPath(*request.results.csv) +
                             " had no reader yet");
        return {};
    }
    const bool run = request.kind == PerKind::Run;
    csv.WriteLine(run ? campaign::kPerCycleHeader : campaign::kPerPointHeader);
    // Nothing starts when the CSV does not take its header.
    if (csv.Failed()) {
        // Closing hands the write failure to the session, so the empty outcome returned next does
        // not lose it.
        csv.Close();
        return {};
    }

    campaign::SystemWallClock wallClock;
    // Without a cycle count the run is watched as it goes, so it keeps the window's pace.
    SessionPacer pacer(session, session.Realtime() || !request.plan.cyclesPerPoint, csv);
    const campaign::Rig rig{session.Context(), pacer, wallClock, session.DecimalSeparator()};
    const campaign::CampaignInfo rows{
        session.Station().Profile().file_name, {}, session.AdapterText()};
    results::RunRecorder &record = session.Recorder();
    record.Context().cyclesPerPoint = request.plan.cyclesPerPoint;
    record.Context().maxPer = request.maxPer;
    campaign::PerProgress progress;
    // Both callbacks capture locals by reference, so they may be called only while RunPer is
    // running. A run writes its CSV row here for each cycle and a sweep writes its row in
    // pointDone, while the recorder gets cycles and points in both cases. ForgetCalls comes last,
    // after the row has been written and recorded.
    progress.cycleDone = [&](const per::PerSetting &setting, const campaign::CycleRow &row) {
        if (run)
            csv.WriteLine(campaign::PerCycleRow(rows, setting, row));
        record.Cycle(row);
        session.ForgetCalls();
    };
    progress.pointDone = [&](const campaign::PerPointResult &point) {
        if (!run)
            csv.WriteLine(campaign::PerPointRow(rows, point));
        record.PerPoint(point);
    };
    campaign::PerPlan plan = request.plan;
    // Rows are written and recorded as they come; only the document needs them all at its end.
    plan.keepCycles = request.results.json.has_value();
    campaign::PerCampaignResult result =
        campaign::RunPerCampaign(rig, session.Per(), plan, progress);
    result.info.adapter = session.AdapterText();
    csv.Close();

    AddResultToLog(session, request, result);
    // The outcome alone does not settle it, since the pacer also ends a campaign on a failed
    // write; hence the question to the session below. Without a cycle count an interrupt is the
    // normal end, and nothing counts as undone.
    const bool interrupted = result.outcome.Why() == link::Failure::Interrupted;
    if (interrupted && request.plan.cyclesPerPoint && session.Interrupted())
        session.NoteCutShort(Undone(request, result));
    WriteJson(session, command, request.results.json, [&](campaign::JsonWriter &json) {
        campaign::WritePerJson(json, result, request.kind, request.maxPer);
    });
    if (request.maxPer) {
        // Interrupted campaigns are judged too. Any verdict but Pass is noted, which includes a
        // campaign that gave no figure to compare with the limit.
        const campaign::Verdict verdict = campaign::Judge(result, *request.maxPer);
        record.SetVerdict(verdict);
        if (verdict != campaign::Verdict::Pass)
            session.NoteFailedVerdict();
    }
    return interrupted ? link::Outcome{} : result.outcome;
}

} // namespace kestran::cli
