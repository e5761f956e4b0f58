#include "cli/PerRunner.h"

#include "cli/UsageError.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <memory>
#include <system_error>

namespace kestran::cli {

namespace {

// nullptr when an interrupt came while a FIFO waited for its reader.
std::unique_ptr<FileOutput> OpenCsv(const Session &session, const std::string &path) {
    try {
        return FileOutput::Open(path, FileOutput::Mode::Truncate, session.Signals());
    } catch (const std::system_error &error) {
        throw UsageError("per: cannot write " + QuotedPath(path) + ": " + error.code().message());
    }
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

std::string Row(uint32_t cycle, int32_t received) {
    return std::to_string(cycle) + ',' + std::to_string(received) + ',' +
           platform::GeneralFloatText(per::PacketErrorRate(received)) + '\n';
}

struct CyclesRun {
    link::Outcome start; // the PER start's
    uint32_t done = 0;   // complete cycles
};

// The cycles after a start that worked. Stops after the cycle under way when a write fails.
CyclesRun RunCycles(Session &session, const PerPlan &plan, Output *csv) {
    per::PerRun &run = session.Per();
    const per::StartResult started = run.Start(session.Context());
    if (!started.outcome.Ok())
        return {started.outcome};
    // Without a cycle count the run is watched as it goes, so it keeps the window's pace.
    const bool paced = session.Realtime() || !plan.cycles;
    uint32_t done = 0;
    while ((!plan.cycles || done < *plan.cycles) && !session.WriteFailed() &&
           !(csv != nullptr && csv->Failed())) {
        if (!session.WaitTimer(protocol::kCycleStartPeriodMs, paced))
            break;
        run.CycleStart(session.Context());
        if (!MeterUntilSettled(session, paced))
            break;
        ++done;
        if (csv != nullptr)
            csv->Write(Row(done, run.LastRxCount()));
        session.ForgetCalls();
    }
    run.Stop();
    return {started.outcome, done};
}

} // namespace

link::Outcome RunPer(Session &session, const PerPlan &plan) {
    std::unique_ptr<FileOutput> csvFile;
    Output *csv = nullptr;
    if (plan.csvPath && *plan.csvPath == kStandardOutputPath) {
        csv = &session.StandardOutput();
    } else if (plan.csvPath) {
        csvFile = OpenCsv(session, *plan.csvPath);
        csv = csvFile.get();
        if (csv == nullptr) {
            // Nothing failed: the interrupt left it undone, which the exit status says.
            session.NoteCutShort("per not started: its CSV " + QuotedPath(*plan.csvPath) +
                                 " had no reader yet");
            return link::Outcome{};
        }
    }
    if (csv != nullptr)
        csv->Write("cycle,received,per\n");
    // Nothing starts when the CSV does not take its header.
    const CyclesRun cycles =
        csv == nullptr || !csv->Failed() ? RunCycles(session, plan, csv) : CyclesRun{};
    if (plan.cycles && cycles.done < *plan.cycles && session.Interrupted())
        session.NoteCutShort("per stopped after " + std::to_string(cycles.done) + " of " +
                             std::to_string(*plan.cycles) + " cycles");
    if (csvFile) {
        csvFile->Close();
        session.KeepFailure(*csvFile);
    }
    return cycles.start;
}

} // namespace kestran::cli
