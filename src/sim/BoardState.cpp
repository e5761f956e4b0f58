// Board::State: a board's doing told in one line, for the operator and for tests.

#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"
#include "sim/Board.h"

namespace kestran::sim {

namespace {

// Shared by both halves of PinName: the quotient gives the port letter, the remainder the pin
// digit.
constexpr uint8_t kPinsPerPort = 8;

// Takes a wide integer so that uint8_t settings print as numbers rather than as characters.
std::string Number(uint64_t value) {
    return std::to_string(value);
}

// `list`'s name of `index`, else what and the index: "power 4".
std::string Named(const std::vector<std::string> &list, uint8_t index, const char *what) {
    // An index beyond the list is no error: with an empty list every index falls back to the
    // number form.
    return index < list.size() ? list[index] : std::string(what) + " " + Number(index);
}

// "on 2402 MHz, 7dbm, BLE_2M"; "on 2402 MHz, power 0, mode 0" without names.
std::string Radio(const Settings &taken, bool withPower, const SettingNames &names) {
    // The taken channel is an offset from the base frequency, the reverse of what SetChannel
    // sends.
    std::string text = "on " + Number(protocol::kChannelBaseMhz + taken.channel) + " MHz";
    if (withPower)
        text += ", " + Named(names.powers, taken.parameter, "power");
    return text + ", " + Named(names.modes, taken.rfMode, "mode");
}

std::string PayloadName(uint8_t code) {
    switch (static_cast<protocol::Code>(code)) {
    case protocol::Code::TxPrbs9:
        return "PRBS9";
    case protocol::Code::Tx55:
        return "0x55";
    // Also catches codes that are no TX payload, so call it for a burst's code.
    default:
        return "0x0f";
    }
}

std::string SleepText(const SleepState &sleep, const Settings &taken, uint32_t now) {
    static constexpr const char *kKinds[] = {"deep sleep", "suspend", "deep sleep with retention"};
    // Indexed by the sleep kind, so the texts must stay in that enum's order.
    std::string text = kKinds[static_cast<int>(sleep.kind)];
    // For an IO wake-up the parameter slot holds the pin index, not a power index.
    if (sleep.source == WakeSource::Io)
        return text + ", wakes on IO pin " + Number(taken.parameter);
    // The test guards the unsigned subtraction: with wakeAt 1500, now 1200 gives 300 ms, while now
    // 1600 gives 0 instead of 4294967196.
    const uint32_t left = Reached(now, sleep.wakeAt) ? 0 : sleep.wakeAt - now;
    return text + ", wakes by timer in " + Number(left) + " ms";
}

std::string ActivityText(const Firmware &firmware, uint32_t now, const SettingNames &names) {
    const Settings &taken = firmware.Taken();
    switch (firmware.CurrentActivity()) {
    case Activity::Idle:
        return "idle";
    case Activity::Carrier:
        return "carrier " + Radio(taken, true, names);
    case Activity::CarrierData:
        return "carrier with data " + Radio(taken, true, names) +
               (taken.hop != 0 ? ", hopping" : ", one channel");
    case Activity::Transmitting: {
        // Relies on a burst being present whenever the activity is Transmitting; the Sleeping case
        // below relies on the sleep state likewise.
        const Burst burst = *firmware.Transmitting();
        return "TX burst " + PayloadName(burst.payloadCode) + ", " +
               (burst.limited ? Number(Burst::kLimitedPackets) + " packets" : "unlimited") + ", " +
               Number(firmware.PacketsSent(now)) + " sent, " + Radio(taken, true, names);
    }
    case Activity::Receiving:
        // Power is left out because a receiving board has none to show.
        return "RX test " + Radio(taken, false, names) + ", " + Number(firmware.RxCount()) +
               " received";
    case Activity::Sleeping:
        return SleepText(*firmware.Sleeping(), taken, now);
    }
    return "?";
}

std::string PinName(uint8_t code) {
    if (code > kTopPinCode)
        return "code " + Number(code);
    // Code 10 gives 10 / 8 = 1, port B, and 10 % 8 = 2, so "PB2".
    return std::string{'P', static_cast<char>('A' + code / kPinsPerPort),
                       static_cast<char>('0' + code % kPinsPerPort)};
}

std::string PaText(const Settings &taken) {
    // Both codes must be 0 to mean off, because 0 on its own is a real pin, PA0: the pair 0 and 10
    // prints as TX PA0, RX PB2.
    if (taken.paTx == 0 && taken.paRx == 0)
        return "firmware PA off";
    return "firmware PA TX " + PinName(taken.paTx) + ", RX " + PinName(taken.paRx);
}

} // namespace

// Does not update the firmware, so the activity is the one its last update left, while packets
// sent and time to wake are worked out for `now`.
std::string Board::State(uint32_t now, const SettingNames &names) const {
    const uint32_t id = protocol::kIdFlashAddress;
    return ActivityText(firmware_, now, names) + "; " + PaText(firmware_.Taken()) + "; flash ID " +
           platform::HexText(flash_.Read(id)) + " " + platform::HexText(flash_.Read(id + 1));
}

} // namespace kestran::sim
