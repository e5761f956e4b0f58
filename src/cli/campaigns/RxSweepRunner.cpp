/*
 * Runs the RX test over a list of channels and passes each point to the CSV and the recorder as it
 * arrives, then adds the log table and writes the JSON document. The files are claimed and the CSV
 * header is written first, so a sweep whose rows cannot be kept does not begin.
 */
#include "cli/campaigns/RxSweepRunner.h"

#include "campaign/CampaignLog.h"
#include "campaign/CsvTables.h"
#include "campaign/ResultsJson.h"
#include "campaign/Rig.h"

namespace kestran::cli {

link::Outcome RunRxSweep(Session &session, const RxSweepRequest &request) {
    const ResultClaims claims("rx-sweep", request.results);
    CsvOutput csv(session, "rx-sweep", request.results.csv);
    if (!csv.Ready()) {
        session.NoteCutShort("rx-sweep not started: its CSV " + QuotedPath(*request.results.csv) +
                             " had no reader yet");
        return {};
    }
    csv.WriteLine(campaign::kRxPointHeader);
    // Close leaves the failure with the session, which is why an empty outcome is enough here.
    if (csv.Failed()) {
        csv.Close();
        return {};
    }

    campaign::SystemWallClock wallClock;
    SessionPacer pacer(session, session.Realtime(), csv);
    const campaign::Rig rig{session.Context(), pacer, wallClock, session.DecimalSeparator()};
    const campaign::CampaignInfo rows{
        session.Station().Profile().file_name, {}, session.AdapterText()};
    session.Recorder().Context().listenMs = request.plan.listenMs;
    campaign::RxSweepResult result =
        campaign::RunRxSweep(rig, request.plan, [&](const campaign::RxPoint &point) {
            // The point is written and recorded before ForgetCalls.
            csv.WriteLine(campaign::RxPointRow(rows, point));
            session.Recorder().RxPoint(point);
            session.ForgetCalls();
        });
    result.info.adapter = session.AdapterText();
    csv.Close();

    campaign::AddRxSweepTable(session.Log(), result);
    const bool interrupted = result.outcome.Why() == link::Failure::Interrupted;
    // The pacer ends a sweep on a failed write as well, so the session is asked whether a real
    // interrupt came. With 12 points of 40 channels the note reads "rx-sweep stopped after 12 of
    // 40 channels".
    if (interrupted && session.Interrupted())
        session.NoteCutShort("rx-sweep stopped after " + std::to_string(result.points.size()) +
                             " of " + std::to_string(request.plan.channels.size()) + " channels");
    WriteJson(session, "rx-sweep", request.results.json,
              [&](campaign::JsonWriter &json) { campaign::WriteRxSweepJson(json, result); });
    // The interrupt has been noted above, so it is not returned as a failure.
    return interrupted ? link::Outcome{} : result.outcome;
}

} // namespace kestran::cli
