/*
 * Names and formats violations and passes them to one listener shared by the whole process.
 * SetViolationListener replaces the stored function, and ReportToViolationListener calls it in the
 * reporter's own thread.
 */
#include "sim/Violation.h"

#include <utility>

namespace kestran::sim {

namespace {
std::function<void(const Violation &)> &Listener() {
    // Built on first use, so a listener can be set even during static initialization.
    static std::function<void(const Violation &)> listener;
    return listener;
}
} // namespace

std::string_view ViolationKindName(ViolationKind kind) {
    switch (kind) {
    case ViolationKind::UnmappedAddress:
        return "unmapped address";
    case ViolationKind::WrongAccess:
        return "wrong access";
    case ViolationKind::UnknownCommand:
        return "unknown command";
    case ViolationKind::StartWithoutCommand:
        return "start without command";
    case ViolationKind::ValueOutOfRange:
        return "value out of range";
    }
    return "?";
}

std::string ViolationLine(const Violation &violation) {
    return std::string(ViolationKindName(violation.kind)) + ": " + violation.text;
}

void SetViolationListener(std::function<void(const Violation &)> listener) {
    Listener() = std::move(listener);
}

void ReportToViolationListener(const Violation &violation) {
    // The test is needed because calling an empty std::function throws.
    if (const auto &listener = Listener())
        listener(violation);
}

} // namespace kestran::sim
