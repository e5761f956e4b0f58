/*
 * Turns the text of a --sim option into a SimFault and applies a list of them to a simulated
 * bench. ParseSimFault looks the name up in kFaultNames, whose row says what value is expected,
 * and hands the value to ParseInteger or ParseRate; bad input ends in a UsageError.
 * PrepareSimulatedBench takes the parsed list, settles the DUT's link variant first and then
 * applies the other faults through a switch. A new fault needs an enumerator, a table row, a help
 * line and a case in that switch, and these are kept in step by hand.
 */
#include "cli/SimFaults.h"

#include "cli/UsageError.h"
#include "platform/IntegerText.h"
#include "profiles/MailboxMap.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace kestran::cli {

namespace {

// What follows '=': nothing, an integer in a range, or a share from 0 to 1.
enum class ValueKind { None, Integer, Rate };

// One row of the name table. The range matters only for Integer values and includes both ends. It
// is held in 64 bits because the rows together reach from the lowest int32_t to the highest
// uint32_t, which no 32-bit type spans.
struct FaultName {
    std::string_view name;
    SimFaultKind kind;
    ValueKind value;
    int64_t min = 0;
    int64_t max = 0;
};

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kFlashSectorSize = 4096;

// The array size must equal the number of rows. With a larger size, the spare entries would have
// an empty name and zero for the kind, so an empty fault name would match one and be taken as
// NoAdapter instead of being refused.
constexpr std::array<FaultName, 15> kFaultNames = {{
    {"no-adapter", SimFaultKind::NoAdapter, ValueKind::None},
    {"dut-silent", SimFaultKind::DutSilent, ValueKind::None},
    {"variant", SimFaultKind::Variant, ValueKind::Integer, kInt32Min, kInt32Max},
    {"echo-mismatch", SimFaultKind::EchoMismatch, ValueKind::Integer, 0, kUint32Max},
    {"silent-reads", SimFaultKind::SilentReads, ValueKind::None},
    {"busy-stuck", SimFaultKind::BusyStuck, ValueKind::None},
    {"busy-ms", SimFaultKind::BusyMs, ValueKind::Integer, 0, kUint32Max},
    {"prev-command", SimFaultKind::PrevCommand, ValueKind::Integer, 0, 255},
    {"rssi", SimFaultKind::Rssi, ValueKind::Integer, -128, 127},
    {"rx-count", SimFaultKind::RxCount, ValueKind::Integer, kInt32Min, kInt32Max},
    {"erase-fail", SimFaultKind::EraseFail, ValueKind::None},
    {"flash-byte-fail", SimFaultKind::FlashByteFail, ValueKind::Integer, 0, kFlashSectorSize - 1},
    {"no-usb", SimFaultKind::NoUsb, ValueKind::Integer, 0, 0xFFFF},
    {"loss", SimFaultKind::Loss, ValueKind::Rate},
    {"seed", SimFaultKind::Seed, ValueKind::Integer, 0, kUint32Max},
}};

// Decimal, or hexadecimal after "0x" or "$"; hexadecimal may use all 32 bits.
int64_t ParseInteger(const FaultName &fault, const std::string &value) {
    std::optional<int32_t> number = platform::TryStrToInt(value);
    if (!number)
        throw UsageError("--sim " + std::string(fault.name) + ": '" + value +
                         "' is not an integer");
    int64_t wide = *number;
    // The parse yields an int32_t, so a hexadecimal value with its top bit set arrives negative.
    // Where the row allows no negatives, adding 2^32 restores it: echo-mismatch=0xC0000007 arrives
    // as -1073741817 and becomes 3221225479. Rows with a negative minimum keep the sign, so
    // variant=0xFFFFFFFF means -1. A decimal -1 is not lifted and fails the range check where the
    // minimum is 0.
    const bool hex = value.find_first_of("$xX") != std::string::npos;
    if (hex && wide < 0 && fault.min >= 0)
        wide += int64_t{1} << 32;
    if (wide < fault.min || wide > fault.max)
        throw UsageError("--sim " + std::string(fault.name) + ": " + value + " is out of range " +
                         std::to_string(fault.min) + ".." + std::to_string(fault.max));
    return wide;
}

double ParseRate(const FaultName &fault, const std::string &value) {
    char *end = nullptr;
    const double rate = std::strtod(value.c_str(), &end);
    // strtod consumes nothing from an empty string and leaves `end` at its end, so emptiness needs
    // its own test. Comparing `end` with the full size refuses trailing text such as "0.5x" and
    // anything after a NUL byte. NaN would pass both range comparisons, which is why isfinite is
    // asked first.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(rate) || rate < 0 ||
        rate > 1)
        throw UsageError("--sim " + std::string(fault.name) + ": '" + value +
                         "' is not a share from 0 to 1");
    return rate;
}

} // namespace

SimFault ParseSimFault(std::string_view text) {
    const size_t equals = text.find('=');
    // Without '=' the position is npos and substr returns the whole text. Only the first '='
    // splits, so a later one stays in the value.
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string value = hasValue ? std::string(text.substr(equals + 1)) : std::string();
    for (const FaultName &fault : kFaultNames) {
        if (fault.name != name)
            continue;
        // Presence is judged by the '=' alone: "loss=" passes here with an empty value and is
        // refused by ParseRate, while "no-adapter=" is refused at once.
        if (hasValue != (fault.value != ValueKind::None))
            throw UsageError("--sim " + std::string(name) +
                             (hasValue ? " takes no value" : " needs a value (NAME=VALUE)"));
        SimFault parsed{fault.kind};
        if (fault.value == ValueKind::Integer)
            parsed.number = ParseInteger(fault, value);
        // The table's range 0..0xFFFF is only a first sieve: no-usb=2 passes ParseInteger and is
        // stopped here, because just three indexes name a board.
        if (fault.kind == SimFaultKind::NoUsb && parsed.number != link::kPerTxIndex &&
            parsed.number != link::kPerRxIndex && parsed.number != link::kAdapterIndex)
            throw UsageError("--sim no-usb: " + value + " is not 0, 1 or 0xFFFF");
        else if (fault.value == ValueKind::Rate)
            parsed.rate = ParseRate(fault, value);
        return parsed;
    }
    throw UsageError("unknown --sim fault '" + std::string(name) + "'");
}

// The view refers to a string literal, so it stays valid for the whole run. Descriptions start at
// column 22, which leaves two spaces after the longest entry.
std::string_view SimFaultHelp() {
    return "  no-adapter          no EVK attached\n"
           "  dut-silent          the DUT does not answer on the single-wire bus\n"
           "  variant=N           the DUT speaks link variant N (default: the profile's)\n"
           "  echo-mismatch=ADDR  reads of ADDR return the complement of what is stored\n"
           "  silent-reads        every read delivers nothing\n"
           "  busy-stuck          the start slot stays busy\n"
           "  busy-ms=N           the firmware takes N ms per command (default 2)\n"
           "  prev-command=N      the DUT's command slot holds N at the start\n"
           "  rssi=DBM            the RSSI the DUT reports (default -60)\n"
           "  rx-count=N          the RX count the DUT reports\n"
           "  erase-fail          flash erase does nothing\n"
           "  flash-byte-fail=I   byte I of the board ID (from 0x1F7000) will not program\n"
           "  no-usb=INDEX        USB board 0 (PER TX), 1 (PER RX) or 0xFFFF (ID) is absent\n"
           "  loss=P              share of PER packets the RX board loses, 0 to 1\n"
           "  seed=N              seed of the PER losses\n";
}

void PrepareSimulatedBench(sim::SimulatedBench &bench, const profiles::CHIP_S &profile,
                           bool manualClock, const std::vector<SimFault> &faults) {
    if (manualClock)
        bench.SetCallCost(1);
    bench.SetChipUnderTest(profile.swire_laddr);
    int32_t dutVariant = profile.swire_laddr;
    // The variant is settled in a pass of its own because the block addresses chosen below depend
    // on it. "prev-command=5" thus lands in the right slot even when "variant=N" follows it in the
    // list. If variant is given more than once, the last one wins.
    for (const SimFault &fault : faults)
        if (fault.kind == SimFaultKind::Variant)
            dutVariant = static_cast<int32_t>(fault.number);
    bench.SetDutLinkVariant(dutVariant);

    profiles::MailboxMap dutBlock;
    profiles::SelectMailboxFamily(dutBlock, dutVariant);
    for (const SimFault &fault : faults) {
        // Lossless for the kinds that use it, since their rows start at 0 and end at or below the
        // uint32_t maximum. Rssi, RxCount and Variant may be negative and convert from
        // fault.number directly.
        const auto number = static_cast<uint32_t>(fault.number);
        switch (fault.kind) {
        case SimFaultKind::NoAdapter:
            bench.SetAdapterAttached(false);
            break;
        case SimFaultKind::DutSilent:
            bench.SetDutSilent(true);
            break;
        case SimFaultKind::Variant:
            break; // applied above, before the DUT's block is filled
        case SimFaultKind::EchoMismatch:
            bench.SetEchoMismatchAt(number);
            break;
        case SimFaultKind::SilentReads:
            bench.SetReadsDeliverNothing(true);
            break;
        case SimFaultKind::BusyStuck:
            bench.SetStartStuckBusy(true);
            break;
        case SimFaultKind::BusyMs:
            bench.SetBusyMilliseconds(number);
            break;
        case SimFaultKind::PrevCommand:
            // The address comes from dutBlock, laid out for the DUT's variant, not the profile's,
            // so the value sits where a DUT of that variant keeps its command slot.
            bench.Poke(sim::Target::SwireDut, dutBlock.Address(profiles::Slot::Command),
                       static_cast<uint8_t>(number));
            break;
        case SimFaultKind::Rssi:
            bench.SetRssi(static_cast<int8_t>(fault.number));
            break;
        case SimFaultKind::RxCount:
            bench.SetRxCount(sim::Target::SwireDut, static_cast<int32_t>(fault.number));
            break;
        case SimFaultKind::EraseFail:
            bench.SetEraseFails(true);
            break;
        case SimFaultKind::FlashByteFail:
            // The number is an offset from the start of the board ID: with the base 0x1F7000 given
            // in the help, flash-byte-fail=16 marks 0x1F7010. The table's limit of 4095 keeps it
            // within one sector's length.
            bench.SetFlashByteFails(protocol::kIdFlashAddress + number);
            break;
        case SimFaultKind::NoUsb:
            bench.SetUsbTargetAttached(number, false);
            break;
        case SimFaultKind::Loss:
            bench.SetPerLossRate(fault.rate);
            break;
        case SimFaultKind::Seed:
            bench.SetPerSeed(number);
            break;
        }
    }
}

} // namespace kestran::cli
