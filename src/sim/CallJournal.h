#pragma once
// A record of every adapter call the simulated bench has taken, with its arguments.

#include "link/AdapterLibrary.h"
#include "sim/Violation.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestran::sim {

enum class Op {
    OpenAdapter,
    OpenUsbTarget,
    ReadMemory,
    WriteMemory,
    EraseFlashSector,
    ReadFlash,
    WriteFlash,
    WriteRegister,
    ReadRegister,
    SwireCommand,
    SetSwireMode,
    PrepareRead,
};

std::string_view OpName(Op op);

struct Call {
    Op op;
    link::Handle handle = 0; // the handle passed in, or the one returned by an open
    uint32_t address = 0;    // memory, flash or register address; SwireCommand's address
    uint32_t length = 0;
    // What was written, or what a read delivered (empty when it delivered nothing).
    std::vector<uint8_t> data = {};
    // The open's index, SetSwireMode's mode, a register's space, SwireCommand's word.
    uint32_t value = 0;
    uint32_t tick = 0;                      // the clock when the call was made
    std::vector<Violation> violations = {}; // the protocol violations the call made
};

// Keeps the most recent calls: a bench that runs for days (the window's endless PER run)
// must not grow without end, while a test sees every call it makes.
class CallJournal {
public:
    static constexpr size_t kCapacity = 1 << 16;

    // When full, the older half is dropped.
    void Add(Call call);
    const std::vector<Call> &Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    size_t Count(Op op) const;
    // The calls of one operation, in order.
    std::vector<Call> Of(Op op) const;

private:
    std::vector<Call> calls_;
};

} // namespace kestran::sim
