/*
 * Runs an RX sweep as a single bench job: Start tells `began` and queues the job, which hands each
 * point and the end to bench_.Hand to be emitted. The shared stop_ flag is cleared by Start and
 * read both before the sweep and by the pacer during it.
 */
#include "app/RxSweepRun.h"

#include "app/BenchLogSink.h"
#include "app/QtText.h"
#include "campaign/CampaignLog.h"
#include "campaign/Pacer.h"

namespace campaign = kestran::campaign;

void RxSweepRun::Start(const campaign::RxSweepPlan &plan) {
    stop_ = false;
    const kestran::link::CommandContext context = station_.Context(log_);
    const campaign::CampaignInfo info{context.profile.file_name, wallClock_.Now()};
    emit began(info, plan.channels.size());
    const char separator = LocaleDecimalSeparator();
    bench_.Queue([this, context, plan, separator, info] {
        const kestran::station::Backend &backend = station_.Adapter();
        campaign::TimerPacer pacer(backend.ManualClock(),
                                   backend.ManualClock() ? nullptr : &backend.Clock(),
                                   [this] { return stop_.load(); });
        const campaign::Rig rig{context, pacer, wallClock_, separator};
        // A stop that came while the job was queued gives an Interrupted result with no points,
        // which is still logged and told through `ended`.
        campaign::RxSweepResult result =
            stop_ ? campaign::RxSweepResult{.outcome = kestran::link::Outcome::Failed(
                                                kestran::link::Failure::Interrupted)}
                  : campaign::RunRxSweep(rig, plan, [this](const campaign::RxPoint &point) {
                        bench_.Hand([this, point] { emit pointDone(point); });
                    });
        // Set on both paths, so the log's table and `ended` carry the same info as `began`.
        result.info = info;
        campaign::AddRxSweepTable(context.log, result);
        bench_.Hand([this, result] { emit ended(result); });
    });
}
