/*
 * Records calls in the order they arrive and answers queries by scanning what is still held, so
 * counts and filtered lists leave out the calls that Add has already dropped.
 */
#include "sim/CallJournal.h"

#include <algorithm>

namespace kestran::sim {

std::string_view OpName(Op op) {
    switch (op) {
    case Op::OpenAdapter:
        return "OpenAdapter";
    case Op::OpenUsbTarget:
        return "OpenUsbTarget";
    case Op::ReadMemory:
        return "ReadMemory";
    case Op::WriteMemory:
        return "WriteMemory";
    case Op::EraseFlashSector:
        return "EraseFlashSector";
    case Op::ReadFlash:
        return "ReadFlash";
    case Op::WriteFlash:
        return "WriteFlash";
    case Op::WriteRegister:
        return "WriteRegister";
    case Op::ReadRegister:
        return "ReadRegister";
    case Op::SwireCommand:
        return "SwireCommand";
    case Op::SetSwireMode:
        return "SetSwireMode";
    case Op::PrepareRead:
        return "PrepareRead";
    }
    return "?";
}

void CallJournal::Add(Call call) {
    // The test comes before the push, so the list never grows past kCapacity: with 65536 calls
    // held, the oldest 32768 go and the new one becomes the 32769th. Dropping half at a time keeps
    // the costly shift of the remaining calls rare.
    if (calls_.size() >= kCapacity)
        calls_.erase(calls_.begin(), calls_.begin() + kCapacity / 2);
    calls_.push_back(std::move(call));
}

size_t CallJournal::Count(Op op) const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [op](const Call &c) { return c.op == op; }));
}

std::vector<Call> CallJournal::Of(Op op) const {
    std::vector<Call> calls;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(calls),
                 [op](const Call &c) { return c.op == op; });
    return calls;
}

} // namespace kestran::sim
