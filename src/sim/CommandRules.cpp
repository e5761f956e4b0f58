/*
 * Judges bytes against what the test firmware accepts, giving nothing for a good value and a
 * violation with its text for a bad one. CheckSlotValue sees one byte alone as it is written,
 * while CheckStart sees the settings together, because the command decides what the parameter
 * means. No state is kept here: the caller passes in the block, the written slots and the chip's
 * resources.
 */
#include "sim/CommandRules.h"

#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <string>

namespace kestran::sim {

namespace {

using protocol::Code;
using protocol::CodeByte;

std::string Hex(uint8_t value) {
    return "0x" + platform::HexText(value);
}

Violation OutOfRange(std::string text) {
    return {ViolationKind::ValueOutOfRange, 0, std::move(text)};
}

std::optional<Violation> CheckBelow(uint8_t value, uint32_t count, const char *what,
                                    const char *counted) {
    // The count itself is already out of range: a count of 4 accepts 0 to 3, and a count of 0
    // accepts nothing.
    if (value < count)
        return std::nullopt;
    return OutOfRange(std::string(what) + " " + std::to_string(value) + "; the chip has " +
                      std::to_string(count) + " " + counted);
}

std::optional<Violation> CheckFlag(uint8_t value, const char *what, const char *meaning) {
    if (value <= 1)
        return std::nullopt;
    return OutOfRange(std::string(what) + " " + Hex(value) + "; " + meaning);
}

bool IsSleepWithIoWakeUp(uint8_t code) {
    // Sleep codes run in pairs, IO wake-up first: code 9 is 2 past the first sleep code, 7, and
    // the remainder 0 means IO. Firmware::Start splits the codes the same way, so the two must
    // change together.
    return code >= CodeByte(Code::FirstSleep) && code <= CodeByte(Code::LastSleep) &&
           (code - CodeByte(Code::FirstSleep)) % 2 == static_cast<int>(protocol::WakeUp::Io);
}

bool IsSleep(uint8_t code) {
    return code >= CodeByte(Code::FirstSleep) && code <= CodeByte(Code::LastSleep);
}

} // namespace

bool IsCommandCode(uint8_t code) {
    return code >= CodeByte(Code::Carrier) && code <= CodeByte(Code::LastSleep);
}

std::optional<Violation> CheckSlotValue(BlockSlot slot, uint8_t value,
                                        const std::optional<ChipResources> &resources) {
    switch (slot) {
    case BlockSlot::Command:
        if (IsCommandCode(value))
            return std::nullopt;
        return Violation{ViolationKind::UnknownCommand, 0, "code " + Hex(value) + " is no command"};
    case BlockSlot::Start:
        if (value == protocol::kStartFlag)
            return std::nullopt;
        return OutOfRange("start flag " + Hex(value) + "; the flag is " +
                          Hex(protocol::kStartFlag));
    case BlockSlot::PacketCount:
        return CheckFlag(value, "packet count", "0 (unlimited) or 1 (1000 packets)");
    case BlockSlot::Hop:
        return CheckFlag(value, "hop", "0 (one channel) or 1 (hopping)");
    case BlockSlot::Channel:
        if (value <= kTopChannel)
            return std::nullopt;
        return OutOfRange("channel " + Hex(value) + " is " +
                          std::to_string(protocol::kChannelBaseMhz + value) +
                          " MHz, outside the 2.4 GHz band (2400 to 2483 MHz)");
    case BlockSlot::RfMode:
        // Without declared resources the limit is unknown, so the value passes.
        return resources ? CheckBelow(value, resources->rfModes, "RF mode", "RF modes")
                         : std::nullopt;
    case BlockSlot::Pa:
        if (value <= kTopPinCode)
            return std::nullopt;
        return OutOfRange("PA pin code " + std::to_string(value) + " is no pin (0 to 207)");
    case BlockSlot::Parameter: // its meaning depends on the command: checked at the start
    case BlockSlot::Rssi:
    case BlockSlot::RxCount:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Violation> CheckStart(const Settings &block, const WrittenSlots &written,
                                    const std::optional<ChipResources> &resources) {
    const bool command = IsCommandCode(block.command);
    // A write to the command slot does not count as a new setting. With 0 in that slot, a start
    // after writing the channel is accepted, but a start after writing only that 0 is a violation.
    if (!command && !written.AnyBut(BlockSlot::Command))
        return Violation{ViolationKind::StartWithoutCommand, 0,
                         "start flag over command slot " + Hex(block.command) +
                             ", which is no command, and no new setting"};
    // A parameter not written since the last start may be left from a command that read it
    // differently, such as 30 seconds of sleep, so it is not judged again.
    if (!resources || !written.Has(BlockSlot::Parameter))
        return std::nullopt;
    // This test must precede IsSleep, which also matches the IO codes and would let any pin number
    // through.
    if (IsSleepWithIoWakeUp(block.command))
        return CheckBelow(block.parameter, resources->wakeUpPins, "wake-up pin", "wake-up pins");
    if (IsSleep(block.command))
        return std::nullopt; // a timer wake-up: any number of seconds
    return CheckBelow(block.parameter, resources->powerLevels, "TX power", "power levels");
}

std::optional<Violation> CheckResetValue(uint8_t value) {
    if (value == protocol::kResetByte)
        return std::nullopt;
    return OutOfRange(Hex(value) + "; the reset byte is " + Hex(protocol::kResetByte));
}

} // namespace kestran::sim
