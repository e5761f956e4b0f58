/*
 * Renders one recorded adapter call as trace text. TraceLine writes the operation's name, lets
 * Fields pick the details that matter for that operation, and then adds the violations. The small
 * helpers each begin their text with a space, so Fields can join them in any combination without
 * separators.
 */
#include "cli/TraceFormat.h"

#include "platform/NumberFormat.h"

namespace kestran::cli {

namespace {

std::string Handle(const sim::Call &call) {
    return " handle=" + std::to_string(call.handle);
}

std::string Address(const sim::Call &call) {
    return " addr=0x" + platform::HexText(call.address, 8);
}

// The bytes written, or those a read delivered; nothing after "data=" when it delivered none.
std::string LengthAndData(const sim::Call &call) {
    // The length is the call's own figure, not the count of bytes in `data`, so a 4-byte read that
    // delivered nothing shows as "len=4 data=".
    std::string text = " len=" + std::to_string(call.length) + " data=";
    for (const uint8_t byte : call.data)
        text += platform::HexText(byte);
    return text;
}

// `value` has a different meaning per operation: a board index, a register space, a command word
// or a bus mode. It is therefore labelled here, case by case.
std::string Fields(const sim::Call &call) {
    switch (call.op) {
    case sim::Op::OpenAdapter:
    case sim::Op::OpenUsbTarget:
        return " index=0x" + platform::HexText(call.value, 4) + Handle(call);
    case sim::Op::ReadMemory:
    case sim::Op::WriteMemory:
    case sim::Op::ReadFlash:
    case sim::Op::WriteFlash:
        return Handle(call) + Address(call) + LengthAndData(call);
    case sim::Op::EraseFlashSector:
        return Handle(call) + Address(call);
    case sim::Op::WriteRegister:
    case sim::Op::ReadRegister:
        return Handle(call) + Address(call) + LengthAndData(call) +
               " space=" + std::to_string(call.value);
    case sim::Op::SwireCommand:
        return Handle(call) + Address(call) + " len=" + std::to_string(call.length) + " word=0x" +
               platform::HexText(call.value, 1);
    case sim::Op::SetSwireMode:
        return " mode=" + std::to_string(call.value);
    case sim::Op::PrepareRead:
        return Handle(call);
    }
    // Reached only by an operation without a case above; its trace line then holds just the name.
    return {};
}

} // namespace

std::string TraceLine(const sim::Call &call) {
    std::string text = std::string(sim::OpName(call.op)) + Fields(call);
    // Each violation starts a new line, so a call with two of them yields the call's text followed
    // by two "violation: " entries. No newline is added at the end.
    for (const sim::Violation &violation : call.violations)
        text += "\nviolation: " + sim::ViolationLine(violation);
    return text;
}

} // namespace kestran::cli
