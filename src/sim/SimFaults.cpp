/*
 * Turns "NAME=VALUE" texts into settings of the simulated bench. A constant table holds, for each
 * fault, its name, value kind, range, menu form and a function that applies it. ParseSimFault
 * finds the row, converts and checks the value, and returns a SimFault that points back into the
 * table. ApplySimFaults then runs the rows' functions on the bench, link variant first, because
 * the command block's address depends on it. The same table feeds the help text and is handed out
 * through SimFaultTable.
 */
#include "sim/SimFaults.h"

#include "platform/IntegerText.h"
#include "profiles/MailboxMap.h"
#include "protocol/CommandBlock.h"
#include "sim/Firmware.h"
#include "sim/StandardBench.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace kestran::sim {

namespace {

// The limits are 64-bit so that one int64_t number can be checked against signed and unsigned
// 32-bit ranges without wrapping.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

// Loses nothing for a parsed number: the rows that call it have ranges within 0 to kUint32Max,
// which ParseInteger has enforced.
uint32_t Unsigned(const FaultSetting &s) {
    return static_cast<uint32_t>(s.number);
}

// More than menu entries: ParseSimFault also accepts only these numbers for "no-usb", since that
// row's range 0..0xFFFF alone would let 2 through.
constexpr FaultChoice kBoards[] = {
    {"ID board (USB 0xFFFF)", 0xFFFF}, {"PER TX board (USB 0)", 0}, {"PER RX board (USB 1)", 1}};
constexpr FaultChoice kVariants[] = {{"Variant 0", 0}, {"Variant 1", 1}, {"Variant 2", 2}};
constexpr FaultChoice kRssi[] = {
    {"-30 dBm", -30}, {"-45 dBm", -45}, {"-60 dBm", -60}, {"-75 dBm", -75}, {"-90 dBm", -90}};
// "none" and "the first ID byte" both carry number 0; the false in the first entry is what tells
// them apart.
constexpr FaultChoice kFlashBytes[] = {
    {"none", 0, 0, false}, {"the first ID byte", 0}, {"the second ID byte", 1}};
constexpr FaultChoice kLosses[] = {
    {"0 %", 0, 0.0}, {"2 %", 0, 0.02}, {"10 %", 0, 0.1}, {"50 %", 0, 0.5}, {"100 %", 0, 1.0}};

// The numbers match what ParseSwitch returns for on and off, so the menu and the command line
// reach the row's function with the same values.
constexpr FaultChoice kShapes[] = {{"varies with channel and power", 1}, {"flat", 0}};

// The "rssi" row checks entry 2 of kRssi by position. A new default needs that index, the list and
// the row's help text looked at together.
static_assert(kDefaultRssiDbm == -60, "the RSSI menu checks its -60 dBm choice");

// The functions capture nothing, so whatever they need arrives in the FaultSetting. Where a row
// tests `s.on`, off undoes the fault. The two numbers after the value kind are the inclusive range
// for Integer rows; ParseShare and ParseSwitch do not read them.
const std::array<SimFaultSpec, 17> kFaults = {{
    {"no-adapter", "", "no EVK attached", FaultValue::None, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetAdapterAttached(!s.on); },
     MenuForm::Switch},
    {"no-usb", "INDEX", "USB board 0 (PER TX), 1 (PER RX) or 0xFFFF (ID) is absent",
     FaultValue::Integer, 0, 0xFFFF,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetUsbTargetAttached(Unsigned(s), !s.on); },
     MenuForm::SwitchPerChoice, kBoards},
    {"dut-silent", "", "the DUT does not answer on the single-wire bus", FaultValue::None, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetDutSilent(s.on); }, MenuForm::Switch},
    {"unplug-after", "N", "the EVK and every USB board are gone after N more adapter calls",
     FaultValue::Integer, 0, kUint32Max,
     [](SimulatedBench &b, const FaultSetting &s) {
         // Off has to be nullopt and not 0, because 0 is itself a valid count of further calls.
         b.SetUnplugAfter(s.on ? std::optional<uint64_t>(Unsigned(s)) : std::nullopt);
     }},
    {"variant", "N", "the DUT speaks link variant N (default: the profile's)", FaultValue::Integer,
     kInt32Min, kInt32Max,
     [](SimulatedBench &b, const FaultSetting &s) {
         b.SetDutLinkVariant(static_cast<int32_t>(s.number));
     },
     MenuForm::Choices, kVariants},
    {"echo-mismatch", "ADDR", "reads of ADDR return the complement of what is stored",
     FaultValue::Integer, 0, kUint32Max,
     [](SimulatedBench &b, const FaultSetting &s) {
         // Address 0 can be chosen too, so no mismatch is expressed as nullopt.
         b.SetEchoMismatchAt(s.on ? std::optional(Unsigned(s)) : std::nullopt);
     }},
    {"silent-reads", "", "every read delivers nothing", FaultValue::None, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetReadsDeliverNothing(s.on); },
     MenuForm::Switch},
    {"busy-stuck", "", "the start slot stays busy", FaultValue::None, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetStartStuckBusy(s.on); }, MenuForm::Switch},
    {"busy-ms", "N", "the firmware takes N ms per command (default 2)", FaultValue::Integer, 0,
     kUint32Max,
     [](SimulatedBench &b, const FaultSetting &s) {
         b.SetBusyMilliseconds(s.on ? Unsigned(s) : Firmware::kDefaultBusyMilliseconds);
     }},
    {"prev-command", "N", "the DUT's command slot holds N at the start", FaultValue::Integer, 0,
     255,
     [](SimulatedBench &b, const FaultSetting &s) {
         // The command slot moves with the link variant: on the simulated board it is at 0x40007
         // for variant 1 but at 0x8007 for variant 0. `dutVariant` must therefore already be the
         // variant the DUT speaks when this runs.
         profiles::MailboxMap block;
         profiles::SelectMailboxFamily(block, s.dutVariant);
         b.Poke(Target::SwireDut, block.Address(profiles::Slot::Command),
                static_cast<uint8_t>(s.number));
     }},
    {"rssi", "DBM", "the RSSI the DUT reports (default -60; the signal generator then off)",
     FaultValue::Integer, -128, 127,
     [](SimulatedBench &b, const FaultSetting &s) {
         b.SetRssi(s.on ? static_cast<int8_t>(s.number) : kDefaultRssiDbm);
         // What the generator's signal would read through the radio shape hides the DUT's own.
         if (s.on)
             b.SetSignalSource(std::nullopt);
     },
     MenuForm::Choices, kRssi, 2},
    {"rx-count", "N", "the RX count the DUT reports", FaultValue::Integer, kInt32Min, kInt32Max,
     [](SimulatedBench &b, const FaultSetting &s) {
         b.SetRxCount(Target::SwireDut, static_cast<int32_t>(s.number));
     }},
    {"erase-fail", "", "flash erase fails: the sector reads 00", FaultValue::None, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetEraseFails(s.on); }, MenuForm::Switch},
    {"flash-byte-fail", "I", "byte I of the board ID (from 0x1F7000) will not program",
     FaultValue::Integer, 0, protocol::kFlashSectorSize - 1,
     [](SimulatedBench &b, const FaultSetting &s) {
         // The value is an offset from the ID's address, so 1 means 0x1F7001. The row's upper
         // limit of one sector less a byte keeps it in the ID's sector.
         b.SetFlashByteFails(s.on ? std::optional(protocol::kIdFlashAddress + Unsigned(s))
                                  : std::nullopt);
     },
     MenuForm::Choices, kFlashBytes, 0},
    {"loss", "P", "share of PER packets the RX board loses, 0 to 1", FaultValue::Share, 0, 0,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetPerLossRate(s.on ? s.share : 0.0); },
     MenuForm::Choices, kLosses, 1},
    {"shape", "on|off",
     "the radio path: loss and RSSI vary with channel and power, a signal generator feeds the "
     "RX test (default on)",
     FaultValue::Switch, 0, 1,
     [](SimulatedBench &b, const FaultSetting &s) { SetSimulatedShape(b, !s.on || s.number != 0); },
     MenuForm::Choices, kShapes, 0},
    {"seed", "N", "seed of the PER losses", FaultValue::Integer, 0, kUint32Max,
     [](SimulatedBench &b, const FaultSetting &s) { b.SetPerSeed(Unsigned(s)); }},
}};

static_assert(kLosses[1].share == kSimulatedPerLoss, "the loss menu checks the bench's default");

// A decimal integer of any size (past 64 bits: the nearest 64-bit one), leading blanks and
// one sign allowed, as the platform's conversion takes them; nothing for any other text.
std::optional<int64_t> WideDecimal(std::string_view text) {
    // For blank-only text the search gives npos; the min turns that into the full length, as
    // remove_prefix must not go past the end. The empty rest is then refused below.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    const bool negative = text.starts_with('-');
    if (text.starts_with('+') || negative)
        text.remove_prefix(1);
    // Checked after one sign is removed, so "+-5", "5 " and a lone "-" are refused.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Only digits are left, so the one possible conversion error is overflow. Returning the
    // nearest limit lets ParseInteger report such a number as out of range instead of as no
    // integer.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || magnitude > uint64_t{INT64_MAX})
        return negative ? INT64_MIN : INT64_MAX;
    const auto wide = static_cast<int64_t>(magnitude);
    return negative ? -wide : wide;
}

// Decimal, or hexadecimal after "0x" or "$"; hexadecimal may use all 32 bits, decimal as many
// as the range needs (busy-ms=4294967295).
int64_t ParseInteger(const SimFaultSpec &fault, const std::string &value) {
    // Tries the platform's conversion first and repairs the two cases it does not cover:
    // hexadecimal with the top bit set, and decimals too large for it.
    std::optional<int64_t> wide = platform::TryStrToInt(value);
    const bool hex = value.find_first_of("$xX") != std::string::npos;
    const bool negative = value.find('-') != std::string::npos;
    // A negative result without a minus sign means the hex digits used bit 31: 0xFFFFFFFF read as
    // -1 becomes 4294967295. Rows that allow negatives keep the -1.
    if (wide && hex && !negative && *wide < 0 && fault.min >= 0)
        *wide += int64_t{1} << 32;
    if (!wide && !hex)
        wide = WideDecimal(value);
    if (!wide)
        throw SimFaultError("--sim " + std::string(fault.name) + ": '" + value +
                            "' is not an integer");
    // The casts in the table's functions rely on this check to keep the value intact.
    if (*wide < fault.min || *wide > fault.max)
        throw SimFaultError("--sim " + std::string(fault.name) + ": " + value +
                            " is out of range " + std::to_string(fault.min) + ".." +
                            std::to_string(fault.max));
    return *wide;
}

double ParseShare(const SimFaultSpec &fault, const std::string &value) {
    char *end = nullptr;
    const double share = std::strtod(value.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the start, which is also the end.
    // The end test refuses "0.5x", and isfinite refuses NaN, which would pass both comparisons.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(share) ||
        share < 0 || share > 1)
        throw SimFaultError("--sim " + std::string(fault.name) + ": '" + value +
                            "' is not a share from 0 to 1");
    return share;
}

int64_t ParseSwitch(const SimFaultSpec &fault, const std::string &value) {
    if (value == "on" || value == "off")
        return value == "on" ? 1 : 0;
    throw SimFaultError("--sim " + std::string(fault.name) + ": '" + value + "' is not on or off");
}

} // namespace

std::span<const SimFaultSpec> SimFaultTable() {
    // The span views a constant of static lifetime, so it and pointers to its rows stay valid.
    return kFaults;
}

SimFault ParseSimFault(std::string_view text) {
    const size_t equals = text.find('=');
    // Without "=", `equals` is npos and substr takes the whole text. Only the first "=" splits, so
    // later ones belong to the value.
    const std::string_view name = text.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string value = hasValue ? std::string(text.substr(equals + 1)) : std::string();
    for (const SimFaultSpec &fault : kFaults) {
        if (fault.name != name)
            continue;
        // Refuses both "no-adapter=1" and a bare "loss". "loss=" counts as having a value and is
        // refused later by ParseShare.
        if (hasValue != (fault.value != FaultValue::None))
            throw SimFaultError("--sim " + std::string(name) +
                                (hasValue ? " takes no value" : " needs a value (NAME=VALUE)"));
        // `on` keeps FaultSetting's default, and `dutVariant` is filled in only by ApplySimFaults.
        SimFault parsed{&fault, {}};
        if (fault.value == FaultValue::Integer)
            parsed.setting.number = ParseInteger(fault, value);
        else if (fault.value == FaultValue::Share)
            parsed.setting.share = ParseShare(fault, value);
        else if (fault.value == FaultValue::Switch)
            parsed.setting.number = ParseSwitch(fault, value);
        // Applies to SwitchPerChoice rows alone; a Choices row takes values its menu does not
        // list, such as rssi=-50.
        if (fault.menu == MenuForm::SwitchPerChoice &&
            std::none_of(fault.choices.begin(), fault.choices.end(),
                         [&](const FaultChoice &c) { return c.number == parsed.setting.number; }))
            throw SimFaultError("--sim " + std::string(name) + ": " + value +
                                " is not 0, 1 or 0xFFFF");
        return parsed;
    }
    throw SimFaultError("unknown --sim fault '" + std::string(name) + "'");
}

std::string SimFaultHelp() {
    std::string text;
    for (const SimFaultSpec &fault : kFaults) {
        std::string name(fault.name);
        if (!fault.valueName.empty())
            name += "=" + std::string(fault.valueName);
        // Pads to column 20 but leaves at least two blanks, so a longer name shifts its help text
        // instead of touching it.
        name.resize(std::max<size_t>(name.size() + 2, 20), ' ');
        text += "  " + name + std::string(fault.help) + "\n";
    }
    return text;
}

void ApplySimFaults(SimulatedBench &bench, int32_t chipVariant,
                    const std::vector<SimFault> &faults) {
    // A copy, because the loop below writes `dutVariant` into each setting and the caller's list
    // is const.
    std::vector<SimFault> ordered = faults;
    // Makes "prev-command=8" followed by "variant=1" write to variant 1's block. Being stable, it
    // keeps the given order otherwise, so the last of two equal names is applied last.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const SimFault &f) { return f.spec->name == "variant"; });
    int32_t dutVariant = chipVariant;
    for (SimFault &fault : ordered) {
        if (fault.spec->name == "variant")
            dutVariant = static_cast<int32_t>(fault.setting.number);
        fault.setting.dutVariant = dutVariant;
        fault.spec->apply(bench, fault.setting);
    }
}

} // namespace kestran::sim
