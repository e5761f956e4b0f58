#pragma once
// A campaign's world for tests: the shared command bench (manual clock, strict boards), a
// pacer on its clock that can be told to interrupt after some waits, and a wall clock that
// steps by a second at each look.

#include "campaign/Pacer.h"
#include "campaign/Rig.h"
#include "campaign/WallClock.h"
#include "per/PerRun.h"
#include "support/SimCommandBench.h"

#include <chrono>
#include <optional>

namespace kestran::campaign {

using testsupport::Lines;

// 2025-03-01 09:00:00 UTC.
inline WallTime TestStart() {
    using namespace std::chrono;
    return sys_days{year{2025} / March / 1} + hours{9};
}

class CampaignTest : public ::testing::Test, protected testsupport::SimCommandBench {
protected:
    Rig MakeRig() { return {Context(), pacer, wall, '.'}; }
    // The pacer reports an interrupt from its `waits`th wait on.
    void InterruptAtWait(uint32_t waits) { interruptAt = waits; }

    std::optional<uint32_t> interruptAt;
    uint32_t waits = 0;
    TimerPacer pacer{&clock, nullptr, [this] { return interruptAt && ++waits >= *interruptAt; }};
    ManualWallClock wall{TestStart(), std::chrono::seconds{1}};
    per::PerRun run;
};

} // namespace kestran::campaign
