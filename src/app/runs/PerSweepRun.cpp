/*
 * Runs a PER sweep as one bench job and passes its results to the window as signals. Start reads
 * what the job needs, tells began and queues the job with copies of it. The job shares stop_ with
 * the caller, reading it once before it begins and again through the pacer while the campaign
 * runs. Both ways through the job hand over ended.
 */
#include "app/runs/PerSweepRun.h"

#include "app/QtText.h"
#include "app/bench/BenchLogSink.h"
#include "campaign/CampaignLog.h"
#include "campaign/Pacer.h"

namespace kestran::app {

namespace campaign = kestran::campaign;

PerSweepRun::PerSweepRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
                         campaign::WallClock &wallClock, WindowRecords &records, QObject *parent)
    : BenchCampaign(station, bench, log, wallClock, parent), records_(records) {}

void PerSweepRun::Start(const campaign::PerPlan &plan) {
    // Cleared before the job is queued: a stop left set by the last sweep would end this one at
    // its first check.
    stop_ = false;
    const kestran::link::CommandContext context = station_.Context(log_);
    const campaign::CampaignInfo info{
        context.profile.file_name, wallClock_.Now(),
        std::string(kestran::station::WithoutAdapterLabel(station_.Adapter().Name()))};
    emit began(info, plan.points.size());
    const char separator = LocaleDecimalSeparator();
    // Not one of the clicks a Stop drops: the sweep's own stop ends it, and says so.
    bench_.Queue([this, context, plan, separator, info] {
        // The stop came while the job waited its turn. No run is recorded, but ended still follows
        // began, with no points and the outcome Interrupted.
        if (stop_) {
            campaign::PerCampaignResult notBegun{
                .info = info,
                .cyclesPerPoint = plan.cyclesPerPoint,
                .outcome = kestran::link::Outcome::Failed(kestran::link::Failure::Interrupted),
                .points = {}};
            bench_.Hand([this, notBegun] { emit ended(notBegun); });
            return;
        }
        const WindowRecords::Begun begun{"per-sweep", "PER sweep", "tx,rx", plan.cyclesPerPoint};
        records_.Run(
            begun, context,
            [&](const kestran::link::CommandContext &recorded,
                kestran::results::RunRecorder &record) {
                const kestran::station::Backend &backend = station_.Adapter();
                // The pacer gets one clock of the two: the backend's manual clock, or, when that
                // is null, its ordinary one.
                campaign::TimerPacer pacer(backend.ManualClock(),
                                           backend.ManualClock() ? nullptr : &backend.Clock(),
                                           [this] { return stop_.load(); });
                const campaign::Rig rig{recorded, pacer, wallClock_, separator};
                campaign::PerProgress progress;
                // The callbacks hold `record` by reference, as they serve this campaign's run;
                // what goes to the window is captured by value, since `row` and `setting` are
                // references.
                progress.cycleDone = [this, &record](const kestran::per::PerSetting &setting,
                                                     const campaign::CycleRow &row) {
                    record.Cycle(row);
                    bench_.Hand([this, setting, row] { emit cycleDone(setting, row); });
                };
                progress.pointDone = [this, &record](const campaign::PerPointResult &done) {
                    record.PerPoint(done);
                    bench_.Hand([this, done] { emit pointDone(done); });
                };
                auto result = campaign::RunPerCampaign(rig, station_.Per(), plan, progress);
                // Set before the table and ended, so that both carry the same adapter text.
                result.info.adapter = records_.AdapterText();
                campaign::AddPerSweepEnd(recorded.log, result, plan.points.size(), separator);
                bench_.Hand([this, result] { emit ended(result); });
                return result.outcome;
            });
    });
}

} // namespace kestran::app
