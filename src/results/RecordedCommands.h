#pragma once
// The commands whose record holds more than their outcome, recorded alike from the runner and
// from the window.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "log/LogSink.h"
#include "per/IdBurning.h"
#include "results/RunRecorder.h"

namespace kestran::results {

// ID burning, with the bytes it wrote and, when it got to read them back, the bytes read.
link::Outcome RecordedIdBurning(const link::Bench &bench, log::LogSink &log, per::BoardId id,
                                RunRecorder &record);

// The link check ("SWB SP"), with the status it proved.
link::Outcome RecordedSwbSp(const link::CommandContext &context, RunRecorder &record);

} // namespace kestran::results
