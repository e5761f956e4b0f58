#pragma once
// The runner's plan events as the station reads them: each line of its --events output
// (plan/PlanEventJson.h) as the event it is.

#include "plan/PlanEvent.h"

#include <QByteArray>

#include <optional>

namespace kestran::app {

// None for a line that is no event: not a JSON object, a kind or a verdict it does not know.
std::optional<plan::PlanEvent> ReadPlanEvent(const QByteArray &line);

} // namespace kestran::app
