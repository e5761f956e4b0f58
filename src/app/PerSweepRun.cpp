/*
 * Runs a PER sweep as a single bench job and passes its events on as signals. Start fixes the log
 * context, start time and decimal separator, tells `began`, then queues the job, which hands every
 * later signal to bench_.Hand instead of emitting it itself. Both sides share stop_: Start clears
 * it, the job reads it once before beginning, and the pacer reads it through its callback.
 */
#include "app/PerSweepRun.h"

#include "app/BenchLogSink.h"
#include "app/QtText.h"
#include "campaign/CampaignLog.h"
#include "campaign/Pacer.h"

namespace campaign = kestran::campaign;

void PerSweepRun::Start(const campaign::PerPlan &plan) {
    stop_ = false;
    const kestran::link::CommandContext context = station_.Context(log_);
    const campaign::CampaignInfo info{context.profile.file_name, wallClock_.Now()};
    emit began(info, plan.points.size());
    const char separator = LocaleDecimalSeparator();
    // Not one of the clicks a Stop drops: the sweep's own stop ends it, and says so.
    bench_.Queue([this, context, plan, separator, info] {
        // A stop that came while the job was queued ends the sweep as Interrupted with no points;
        // `ended` is still told, to match `began`.
        if (stop_) {
            campaign::PerCampaignResult notBegun{
                .info = info,
                .cyclesPerPoint = plan.cyclesPerPoint,
                .outcome = kestran::link::Outcome::Failed(kestran::link::Failure::Interrupted)};
            bench_.Hand([this, notBegun] { emit ended(notBegun); });
            return;
        }
        const kestran::station::Backend &backend = station_.Adapter();
        // The pacer gets the manual clock if the backend has one, otherwise the backend's own
        // clock, never both.
        campaign::TimerPacer pacer(backend.ManualClock(),
                                   backend.ManualClock() ? nullptr : &backend.Clock(),
                                   [this] { return stop_.load(); });
        const campaign::Rig rig{context, pacer, wallClock_, separator};
        campaign::PerProgress progress;
        progress.cycleDone = [this](const kestran::per::PerSetting &setting,
                                    const campaign::CycleRow &row) {
            bench_.Hand([this, setting, row] { emit cycleDone(setting, row); });
        };
        progress.pointDone = [this](const campaign::PerPointResult &done) {
            bench_.Hand([this, done] { emit pointDone(done); });
        };
        const auto result = campaign::RunPerCampaign(rig, station_.Per(), plan, progress);
        campaign::AddPerSweepEnd(context.log, result, plan.points.size(), separator);
        bench_.Hand([this, result] { emit ended(result); });
    });
}
