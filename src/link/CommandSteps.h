#pragma once
// The steps every RF and PM command is built from: open and check the link, write a
// slot and verify it by reading it back, and write the start flag.

#include "link/Bench.h"
#include "link/Outcome.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace kestran::link {

// An adapter handle after the link check: 0 when the link is down, and why.
struct CheckedLink {
    Handle handle = 0;
    Outcome outcome;
    bool Up() const { return outcome.Ok(); }
};

// OpenAdapter(0xFFFF), LinkCheck with the profile's swire_laddr, and the one status line.
// The command ends when the link is not up.
CheckedLink OpenAndCheck(const CommandContext &context);

// LinkCheck on a handle just opened, and the status line; for commands that log between
// opening and checking.
CheckedLink CheckLink(const CommandContext &context, Handle opened);

// Step block `stepText`, write `value` to the slot, read it back: "VK58 EVK: Swire OK"
// when the echo matches, "VK58 EVK: No Swire Slave Device" and ReadBackMismatch otherwise,
// or CallFailed when the write or the read did not act. The echo starts as the complement
// of the value, so a read that delivers nothing fails even where that cannot be told.
Outcome VerifiedWrite(const CommandContext &context, Handle handle, profiles::Slot slot,
                      uint8_t value, std::string_view stepText);

// VerifiedWrite without its step block, for commands that do more under the same step.
// Every byte of a slot wider than one byte is written at once and must read back.
Outcome WriteAndVerify(const CommandContext &context, Handle handle, profiles::Slot slot,
                       std::span<const uint8_t> bytes);
Outcome WriteAndVerify(const CommandContext &context, Handle handle, profiles::Slot slot,
                       uint8_t value);

// Step block `stepText`, the start flag to the start slot (not read back),
// "VK58 EVK: Swire OK"; when the write did not act, SlotAccessFailed's line and outcome.
Outcome StartStep(const CommandContext &context, Handle handle, std::string_view stepText);

// Reads a slot outside the verified write; false when the read did not act, the bytes then
// as they were.
bool ReadSlot(const CommandContext &context, Handle handle, profiles::Slot slot,
              std::span<uint8_t> bytes);

// A DUT access that did not act, where the page would go on as if it had: "VK58 EVK: No
// Swire Slave Device", the line of a slot the DUT did not take, and CallFailed.
Outcome SlotAccessFailed(const CommandContext &context);

// Resets the DUT: the reset byte to the reset address, then the settle time. Logs nothing;
// false when the write did not act.
bool ResetDut(AdapterLibrary &adapter, platform::Clock &clock, Handle handle);

// "@Reset DUT" block, then ResetDut; SlotAccessFailed when it did not act.
Outcome LoggedResetDut(const CommandContext &context, Handle handle);

inline constexpr std::string_view kStartTestCommand = "@Start Test Command";

} // namespace kestran::link
