#include "cli/PerRunner.h"

#include "cli/UsageError.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <fstream>
#include <memory>

namespace kestran::cli {

namespace {

std::unique_ptr<std::ofstream> OpenCsv(const std::optional<std::string> &path) {
    if (!path)
        return nullptr;
    auto csv = std::make_unique<std::ofstream>(*path, std::ios::trunc);
    if (!*csv)
        throw UsageError("per: cannot write '" + *path + "'");
    *csv << "cycle,received,per\n" << std::flush;
    return csv;
}

// Meter ticks until the count settles; false when interrupted first.
bool MeterUntilSettled(Session &session, bool paced) {
    per::PerRun &run = session.Per();
    do {
        if (!session.WaitTimer(protocol::kMeterPeriodMs, paced))
            return false;
        run.MeterTick(session.Context(), session.DecimalSeparator());
    } while (!run.Timers().timer1);
    return true;
}

} // namespace

void RunPer(Session &session, const PerPlan &plan) {
    std::unique_ptr<std::ofstream> csv = OpenCsv(plan.csvPath);
    per::PerRun &run = session.Per();
    if (!run.Start(session.Context()).timers.timer1)
        return;
    // Without a cycle count the run is watched as it goes, so it keeps the window's pace.
    const bool paced = session.Realtime() || !plan.cycles;
    for (uint32_t cycle = 1; !plan.cycles || cycle <= *plan.cycles; ++cycle) {
        if (!session.WaitTimer(protocol::kCycleStartPeriodMs, paced))
            break;
        run.CycleStart(session.Context());
        if (!MeterUntilSettled(session, paced))
            break;
        const int32_t received = run.LastRxCount();
        if (csv)
            *csv << cycle << ',' << received << ','
                 << platform::GeneralFloatText(per::PacketErrorRate(received)) << '\n'
                 << std::flush;
        session.ForgetCalls();
    }
    run.Stop();
}

} // namespace kestran::cli
