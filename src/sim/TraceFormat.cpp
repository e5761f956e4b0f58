/*
 * Renders a journalled call as trace text. TraceLine puts the operation's name first, Fields picks
 * the key=value parts that operation uses, and the small helpers each supply a part with its own
 * leading blank, so parts join without separators.
 */
#include "sim/TraceFormat.h"

#include "platform/NumberFormat.h"

namespace kestran::sim {

namespace {

std::string Handle(const Call &call) {
    return " handle=" + std::to_string(call.handle);
}

std::string Address(const Call &call) {
    return " addr=0x" + platform::HexText(call.address, 8);
}

// The bytes written, or those a read delivered; nothing after "data=" when it delivered none.
std::string LengthAndData(const Call &call) {
    // The length is the one asked for, not the number of data bytes: a 4-byte read that delivered
    // nothing gives "len=4 data=".
    std::string text = " len=" + std::to_string(call.length) + " data=";
    for (const uint8_t byte : call.data)
        text += platform::HexText(byte);
    return text;
}

std::string Fields(const Call &call) {
    switch (call.op) {
    case Op::OpenAdapter:
    case Op::OpenUsbTarget:
        // The call's value field changes meaning with the operation: an index here, the space for
        // registers, the command word for Swire and the mode for SetSwireMode.
        return " index=0x" + platform::HexText(call.value, 4) + Handle(call);
    case Op::ReadMemory:
    case Op::WriteMemory:
    case Op::ReadFlash:
    case Op::WriteFlash:
        return Handle(call) + Address(call) + LengthAndData(call);
    case Op::EraseFlashSector:
        return Handle(call) + Address(call);
    case Op::WriteRegister:
    case Op::ReadRegister:
        return Handle(call) + Address(call) + LengthAndData(call) +
               " space=" + std::to_string(call.value);
    case Op::SwireCommand:
        return Handle(call) + Address(call) + " len=" + std::to_string(call.length) + " word=0x" +
               platform::HexText(call.value, 1);
    case Op::SetSwireMode:
        return " mode=" + std::to_string(call.value);
    case Op::PrepareRead:
        return Handle(call);
    }
    // Without a matching case the line is the operation's name alone.
    return {};
}

} // namespace

std::string TraceLine(const Call &call) {
    std::string text = std::string(OpName(call.op)) + Fields(call);
    // Each violation brings its own line break in front, so the text ends without one.
    for (const Violation &violation : call.violations)
        text += "\nviolation: " + ViolationLine(violation);
    return text;
}

} // namespace kestran::sim
