#pragma once
// A protocol violation: an access or a value that a simulated board's memory map or test
// firmware does not accept. The access still happens as the bus would do it; the violation
// is what shows the fault, in the call that caused it, in the bench's count and here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestran::sim {

enum class ViolationKind {
    UnmappedAddress,     // memory or flash the board does not have
    WrongAccess,         // a write to a read-only location, a read of a write-only one
    UnknownCommand,      // a command code the firmware does not know
    StartWithoutCommand, // the start flag over no command and no new setting
    ValueOutOfRange,     // a slot or register value the firmware rejects
};

std::string_view ViolationKindName(ViolationKind kind);

struct Violation {
    ViolationKind kind;
    uint32_t address = 0;
    std::string text; // the board, the access and what is wrong with it
};

// "<kind>: <text>", one line.
std::string ViolationLine(const Violation &violation);

// Hears every violation of every simulated bench in the process, as it happens. Tests set it
// once, before any bench runs, to fail on violations they did not declare; an empty function
// hears nothing.
void SetViolationListener(std::function<void(const Violation &)> listener);
void ReportToViolationListener(const Violation &violation);

} // namespace kestran::sim
