/*
 * Runs an RX sweep as one bench job and passes its channels' readings to the window as signals.
 * Start tells began and queues the job; the job records the sweep, writes its table to the log and
 * hands over ended, also when a stop came before it began. The sweep's log lines go through a
 * watch that notes whether the DUT answered.
 */
#include "app/runs/RxSweepRun.h"

#include "app/QtText.h"
#include "app/bench/BenchLogSink.h"
#include "app/bench/LinkAnswerWatch.h"
#include "campaign/CampaignLog.h"
#include "campaign/Pacer.h"

namespace kestran::app {

namespace campaign = kestran::campaign;

void RxSweepRun::Start(const campaign::RxSweepPlan &plan) {
    stop_ = false;
    const kestran::link::CommandContext context = station_.Context(log_);
    const campaign::CampaignInfo info{context.profile.file_name, wallClock_.Now()};
    emit began(info, plan.channels.size());
    const char separator = LocaleDecimalSeparator();
    bench_.Queue([this, context, plan, separator, info] {
        // A sweep stopped before its turn leaves no recorded run, yet its table is still added to
        // the log and ended is told with Interrupted.
        if (stop_) {
            campaign::RxSweepResult notBegun{
                .info = info,
                .outcome = kestran::link::Outcome::Failed(kestran::link::Failure::Interrupted)};
            campaign::AddRxSweepTable(context.log, notBegun);
            bench_.Hand([this, notBegun] { emit ended(notBegun); });
            return;
        }
        const WindowRecords::Begun begun{"rx-sweep", "RX sweep", "dut"};
        records_.Run(begun, context,
                     [&](const kestran::link::CommandContext &logged,
                         kestran::results::RunRecorder &record) {
                         // A DUT put to sleep that answers the sweep is awake again.
                         LinkAnswerWatch watch(logged.log);
                         // The same bench, profile and mailbox, with the watch in the log's place:
                         // the sweep must use this context, as lines sent to `logged` would pass
                         // the watch by.
                         const kestran::link::CommandContext recorded{logged.bench, logged.profile,
                                                                      logged.mailbox, watch};
                         // Set ahead of the sweep, so that it is in the record's context before
                         // the first point is recorded.
                         record.Context().listenMs = plan.listenMs;
                         const kestran::station::Backend &backend = station_.Adapter();
                         campaign::TimerPacer pacer(backend.ManualClock(),
                                                    backend.ManualClock() ? nullptr
                                                                          : &backend.Clock(),
                                                    [this] { return stop_.load(); });
                         const campaign::Rig rig{recorded, pacer, wallClock_, separator};
                         campaign::RxSweepResult result = campaign::RunRxSweep(
                             rig, plan, [this, &record](const campaign::RxPoint &point) {
                                 record.RxPoint(point);
                                 bench_.Hand([this, point] { emit pointDone(point); });
                             });
                         // The whole info is replaced first and its adapter filled in after; the
                         // other way round the adapter text would be lost.
                         result.info = info;
                         result.info.adapter = records_.AdapterText();
                         campaign::AddRxSweepTable(recorded.log, result);
                         // The answer is read now and captured as a value, because the watch is a
                         // local of this job. A receiver hears dutAnswered before ended.
                         bench_.Hand([this, result, answered = watch.Answered()] {
                             if (answered)
                                 emit dutAnswered();
                             emit ended(result);
                         });
                         return result.outcome;
                     });
    });
}

} // namespace kestran::app
