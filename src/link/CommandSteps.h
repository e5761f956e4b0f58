#pragma once
// The steps every RF and PM command is built from: open and check the link, write a
// slot and verify it by reading it back, and write the start flag.

#include "link/Bench.h"

#include <cstdint>
#include <string_view>

namespace kestran::link {

// OpenAdapter(0xFFFF), LinkCheck with the profile's swire_laddr, and the one status line.
// Returns the handle when the link is up, 0 otherwise (the command then ends).
Handle OpenAndCheck(const CommandContext& context);

// LinkCheck on a handle just opened, and the status line; for commands that log between
// opening and checking. Returns the handle when the link is up, 0 otherwise.
Handle CheckLink(const CommandContext& context, Handle opened);

// Step block `stepText`, write `value` to the slot, read it back: "VK58 EVK: Swire OK"
// and true when the echo matches, "VK58 EVK: No Swire Slave Device" and false otherwise.
// The echo starts as the complement of the value, so a read that delivers nothing fails.
bool VerifiedWrite(const CommandContext& context, Handle handle, profiles::Slot slot,
                   uint8_t value, std::string_view stepText);

// VerifiedWrite without its step block, for commands that do more under the same step.
bool WriteAndVerify(const CommandContext& context, Handle handle, profiles::Slot slot,
                    uint8_t value);

// Step block `stepText`, 1 to the start slot (not read back), "VK58 EVK: Swire OK".
void StartStep(const CommandContext& context, Handle handle, std::string_view stepText);

// Resets the DUT: 0x20 to address 0x6F, then 1 ms. Logs nothing.
void ResetDut(AdapterLibrary& adapter, platform::Clock& clock, Handle handle);

// "@Reset DUT" block, then ResetDut.
void LoggedResetDut(const CommandContext& context, Handle handle);

inline constexpr std::string_view kStartTestCommand = "@Start Test Command";

} // namespace kestran::link
