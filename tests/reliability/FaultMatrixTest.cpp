// Every command of the three pages against every fault of the simulated bench: no crash,
// the log ends in the line the command's failure rules give, the command returns the
// failure that line stands for, and the journal shows that nothing was written after the
// failure was detected.

#include "link/LinkCheck.h"
#include "per/IdBurning.h"
#include "per/PerRun.h"
#include "per/PerSettings.h"
#include "pm/SleepTest.h"
#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"
#include "support/PerCycle.h"
#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace kestran::reliability {
namespace {

using profiles::Slot;
using testsupport::Block;
using testsupport::Join;
using testsupport::Lines;

const std::string kBanner(log::kBanner);
const std::string kOk(link::kSwireOk);
// The tail of a setting or sleep command that got through: the start block, then the link layer's
// OK line.
const Lines kStarted = Join({Block("@Start Test Command"), {kOk}});

// How a command's failures show: through the link check and read-backs on the EVK, the
// ID board's erase and read-back, the PER start's opens and probes, or not at all (PER
// writes after a start).
enum class Page { Swire, IdBurning, PerStart, PerBoards };

// One fresh bench for each case, so that a fault or a written value never leaks into the next one.
struct World : testsupport::SimCommandBench {
    World() {
        bench.SetCallCost(1); // every poll moves the clock, so timeouts come quickly
        UseTestPins();
        // The ID board was burnt before, so that an erase that fails shows.
        bench.SetFlashByte(sim::Target::IdBoard, protocol::kIdFlashAddress, 0x01);
        bench.SetFlashByte(sim::Target::IdBoard, protocol::kIdFlashAddress + 1, 0x00);
    }
    // Lets the expectations compare a fault's raw address with the slots a command uses.
    uint32_t At(Slot slot) const { return mailbox.Address(slot); }

    // Lives in the world because `prepare` starts it and the command under test then takes its
    // boards from the same object.
    per::PerRun run;
};

const rf::PaSelection kNoPa{};
// Used where the profile's `pa_enable` was not set by the row's `prepare`; the firmware PA rows
// set that flag first and then expect a write to `Slot::Pa`.
const rf::PaSelection kDirectPa{true, 0, 1, "PA0", "PA1"};

// One row of the matrix. The expectation functions read these fields, not the command itself, so a
// row must describe what its command really does. Rows use designated initializers, which have to
// follow the order of the fields here.
struct Command {
    const char *name;
    Page page;
    std::function<link::Outcome(World &)> run;
    // An echo mismatch inside one of these slots must fail the command right after that write. A
    // command that only reads leaves the list empty.
    std::vector<Slot> verified = {}; // written and read back, in order
    Lines okTail;
    // Runs on a working bench, and the journal is cleared after it, so its writes neither produce
    // faults nor count as the command's own.
    std::function<void(World &)> prepare = [](World &) {}; // before the fault comes
    bool pollsStart = false;  // waits for the start slot to read idle before starting
    bool meter = false;       // PER: counts what the RX board received
    bool txBoardOnly = false; // PER: a setting of the TX board alone
};

// Serves both as the command of "PER start" and as `prepare` for the rows that need running
// boards. In the second role the `std::function<void(World &)>` drops the outcome.
link::Outcome StartPer(World &w) {
    return w.run.Start(w.Context()).outcome;
}

// A cycle whose count could not be read is no measurement.
link::Outcome RunPerCycle(World &w) {
    testsupport::RunPerCycle(w.run, w.clock, w.Context());
    // The cycle itself returns no outcome, so one is derived from the last tick.
    // PerBoardsExpectation relies on this mapping: a metering row expects `NoCount` whichever
    // board was lost.
    return w.run.LastTickWithoutCount() ? link::Outcome::Failed(link::Failure::NoCount)
                                        : link::Outcome{};
}

// The closing lines of a settled cycle. PerSettled(1000, "0") gives "@ the number of received
// packets:1000", "@ PER:0" and the banner.
Lines PerSettled(int count, const std::string &per) {
    return {"@ the number of received packets:" + std::to_string(count), "@ PER:" + per, kBanner};
}

// Fixes the arguments that the sleep rows share, so that they differ only in button and wake-up
// source.
link::Outcome Sleep(World &w, pm::SleepButton button, pm::WakeUp wakeUp) {
    return pm::SendSleepCommand(w.Context(), {button, "deep", wakeUp, 0, "3"});
}

// The one table.
const std::vector<Command> &Commands() {
    using pm::SleepButton;
    using pm::WakeUp;
    // The tail of an RF command: its own step block followed by the OK line.
    const auto started = [](const char *step) { return Join({Block(step), {kOk}}); };
    // Changes the profile before the command runs, so the row covers the command's path with that
    // flag set.
    const auto bugReset = [](World &w) { w.profile.bug_reset = true; };
    const auto firmwarePa = [](World &w) { w.profile.pa_enable = true; };
    // Builds a row for a setting sent to running PER boards. StartPer has to be its `prepare`,
    // because the command takes its boards from `w.run`. `meter` and `txBoardOnly` stay false, so
    // losing either board must stop the setting.
    const auto perCommand = [](const char *name, std::function<link::Outcome(World &)> run,
                               Lines okTail) {
        return Command{.name = name,
                       .page = Page::PerBoards,
                       .run = std::move(run),
                       .okTail = std::move(okTail),
                       .prepare = StartPer};
    };
    // Built once, on the first call. The test keeps references to the rows while it loops, which
    // the static lifetime allows.
    static const std::vector<Command> commands = {
        {.name = "Carrier",
         .page = Page::Swire,
         .run = [](World &w) { return rf::Carrier(w.Context(), kNoPa); },
         .verified = {Slot::Command},
         .okTail = started("@ Send Start Carrier Command"),
         .pollsStart = true},
        {.name = "Carrier, PA direct",
         .page = Page::Swire,
         .run = [](World &w) { return rf::Carrier(w.Context(), kDirectPa); },
         .verified = {Slot::Command},
         .okTail = started("@ Send Start Carrier Command"),
         .pollsStart = true},
        {.name = "CarrierData",
         .page = Page::Swire,
         .run = [](World &w) { return rf::CarrierData(w.Context(), false, kNoPa); },
         .verified = {Slot::Command, Slot::Hop},
         .okTail = started("@ Send Start CarrierData Command")},
        {.name = "CarrierData hop, PA direct",
         .page = Page::Swire,
         .run = [](World &w) { return rf::CarrierData(w.Context(), true, kDirectPa); },
         .verified = {Slot::Command, Slot::Hop},
         .okTail = started("@ Send Start CarrierData Command")},
        {.name = "PRBS9 1000",
         .page = Page::Swire,
         .run = [](World &w) { return rf::TxBurst(w.Context(), rf::TxPayload::Prbs9, 1, kNoPa); },
         .verified = {Slot::PacketCount, Slot::Command},
         .okTail = started("@ Send Start Tx(PRBS9) Command")},
        {.name = "0x55 unlimited, PA direct",
         .page = Page::Swire,
         .run =
             [](World &w) {
                 return rf::TxBurst(w.Context(), rf::TxPayload::Pattern55, 0, kDirectPa);
             },
         .verified = {Slot::PacketCount, Slot::Command},
         .okTail = started("@ Send Start Tx(0x55) Command")},
        {.name = "0x0f unlimited",
         .page = Page::Swire,
         .run =
             [](World &w) { return rf::TxBurst(w.Context(), rf::TxPayload::Pattern0f, 0, kNoPa); },
         .verified = {Slot::PacketCount, Slot::Command},
         .okTail = started("@ Send Start Tx(0x0f) Command")},
        {.name = "RxTest",
         .page = Page::Swire,
         .run = [](World &w) { return rf::RxTest(w.Context(), kNoPa); },
         .verified = {Slot::Command},
         .okTail = started("@ Send Start Rx Command")},
        {.name = "RxTest, bug_reset, PA direct",
         .page = Page::Swire,
         .run = [](World &w) { return rf::RxTest(w.Context(), kDirectPa); },
         .verified = {Slot::Command},
         .okTail = started("@ Send Start Rx Command"),
         .prepare = bugReset},
        {.name = "Read_Rx_Cnt",
         .page = Page::Swire,
         .run = [](World &w) { return rf::ReadRxCount(w.Context()).outcome; },
         .okTail = {"@ the number of received packets:0"}},
        {.name = "ReadRssi",
         .page = Page::Swire,
         .run = [](World &w) { return rf::ReadRssi(w.Context()).outcome; },
         .okTail = {"@ the value of the RSSI:-60dBm"}},
        {.name = "Set_Channel",
         .page = Page::Swire,
         .run = [](World &w) { return rf::SetChannel(w.Context(), "2426"); },
         .verified = {Slot::Channel},
         .okTail = kStarted},
        {.name = "Set_Power, bug_reset",
         .page = Page::Swire,
         .run = [](World &w) { return rf::SetPower(w.Context(), 2, "3dBm"); },
         .verified = {Slot::Parameter},
         .okTail = kStarted,
         .prepare = bugReset},
        {.name = "Set_RF_Mode",
         .page = Page::Swire,
         .run = [](World &w) { return rf::SetRfMode(w.Context(), 1, "BLE_1M"); },
         .verified = {Slot::RfMode},
         .okTail = kStarted},
        {.name = "Set_Gpio, firmware PA",
         .page = Page::Swire,
         .run =
             [](World &w) {
                 // With `pa_enable` set by `prepare`, the selection goes to the `Pa` slot and is
                 // read back. The direct PA row below has no verified slot and ends in a register
                 // line instead of the OK line.
                 return rf::SetGpio(w.Context(), {true, 0, 0, "PB4", "PC0"});
             },
         .verified = {Slot::Pa},
         .okTail = kStarted,
         .prepare = firmwarePa},
        {.name = "Set_Gpio, direct PA",
         .page = Page::Swire,
         .run = [](World &w) { return rf::SetGpio(w.Context(), kDirectPa); },
         .okTail = Block(std::string(29, ' ') + "Set reg_713  value:  00")},
        {.name = "PA unticked, firmware PA",
         .page = Page::Swire,
         .run = [](World &w) { return rf::DisablePa(w.Context()); },
         .verified = {Slot::Pa},
         .okTail = kStarted,
         .prepare = firmwarePa},
        {.name = "Deep sleep, IO",
         .page = Page::Swire,
         .run = [](World &w) { return Sleep(w, SleepButton::Deep, WakeUp::Io); },
         .verified = {Slot::Parameter, Slot::Command},
         .okTail = kStarted},
        {.name = "Suspend, timer",
         .page = Page::Swire,
         .run = [](World &w) { return Sleep(w, SleepButton::Suspend, WakeUp::Timer); },
         .verified = {Slot::Parameter, Slot::Command},
         .okTail = kStarted},
        {.name = "Deep retention, timer",
         .page = Page::Swire,
         .run = [](World &w) { return Sleep(w, SleepButton::DeepRetention, WakeUp::Timer); },
         .verified = {Slot::Parameter, Slot::Command},
         .okTail = kStarted},
        {.name = "Tx Download",
         .page = Page::IdBurning,
         .run =
             [](World &w) {
                 // The row's name must begin with "T" here and with another letter for the RX
                 // board, because IdExpectation picks the board from the first letter.
                 return per::IdBurning({w.bench, w.clock}, w.log, per::BoardId::Tx);
             },
         .okTail = Block("@ Burning TX ID OK ")},
        {.name = "Rx Download",
         .page = Page::IdBurning,
         .run =
             [](World &w) {
                 return per::IdBurning({w.bench, w.clock}, w.log, per::BoardId::Rx);
             },
         .okTail = Block("@ Burning RX ID OK ")},
        {.name = "PER start",
         .page = Page::PerStart,
         .run = StartPer,
         .okTail = Block("@ Start PER Test ")},
        {.name = "PER cycle",
         .page = Page::PerBoards,
         .run = RunPerCycle,
         .okTail = PerSettled(1000, "0"),
         .prepare = StartPer,
         .meter = true},
        perCommand(
            "PER Set_Channel",
            [](World &w) { return per::SetPerChannel(w.Context(), w.run.Boards(), "2480"); },
            Block("@ Set Channel:2480")),
        perCommand(
            "PER Set_RF_Mode",
            [](World &w) {
                return per::SetPerRfMode(w.Context(), w.run.Boards(), 3, "PRIVATE_500K");
            },
            Block("@ Set RF Mode:PRIVATE_500K")),
        {.name = "PER Set_Power, bug_reset",
         .page = Page::PerBoards,
         .run = [](World &w) { return per::SetPerPower(w.Context(), w.run.Boards(), 1, "5dBm"); },
         .okTail = Block("@ Set Tx Power:5dBm"),
         .prepare =
             [](World &w) {
                 // The flag is set before the start, so the start and the power command both run
                 // with the same profile.
                 w.profile.bug_reset = true;
                 StartPer(w);
             },
         .txBoardOnly = true},
    };
    return commands;
}

// The order matters: `Fault::Name` uses the value as an index into its table of names, so a new
// kind needs its name at the same position there.
enum class FaultKind {
    NoAdapter,
    NoUsbId,
    NoUsbTx,
    NoUsbRx,
    DutSilent,
    OtherVariant,
    EchoMismatch, // at `address`
    ReadsNothing,
    StartStuck,
    EraseFails,
    FlashByteFails, // at `address`
};

// A kind together with the address it applies to. The address stays 0 and unused for kinds that
// have none.
struct Fault {
    FaultKind kind;
    uint32_t address = 0;

    std::string Name() const {
        static const char *const kNames[] = {"no adapter",          "no USB target 0xFFFF",
                                             "no USB target 0",     "no USB target 1",
                                             "DUT silent",          "other link variant",
                                             "echo mismatch at ",   "reads deliver nothing",
                                             "start slot stuck",    "erase fails",
                                             "flash byte fails at "};
        // Indexes by the enum's value, so the table must have one entry for each kind, in the same
        // order.
        std::string name = kNames[static_cast<int>(kind)];
        if (kind == FaultKind::EchoMismatch || kind == FaultKind::FlashByteFails) {
            // "0x", up to eight digits and the terminator take 11 bytes, so any 32-bit address
            // fits. An echo mismatch at 0x1234 reads "echo mismatch at 0x1234".
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", address);
            name += hex;
        }
        return name;
    }

    // Changes only the bench, and is called after `prepare`, so the fault meets a set-up that
    // succeeded.
    void Apply(sim::SimulatedBench &bench) const {
        switch (kind) {
        case FaultKind::NoAdapter:
            bench.SetAdapterAttached(false);
            break;
        case FaultKind::NoUsbId:
            bench.SetUsbTargetAttached(link::kAdapterIndex, false);
            break;
        case FaultKind::NoUsbTx:
            bench.SetUsbTargetAttached(link::kPerTxIndex, false);
            break;
        case FaultKind::NoUsbRx:
            bench.SetUsbTargetAttached(link::kPerRxIndex, false);
            break;
        case FaultKind::DutSilent:
            bench.SetDutSilent(true);
            break;
        case FaultKind::OtherVariant:
            bench.SetDutLinkVariant(1);
            break;
        case FaultKind::EchoMismatch:
            bench.SetEchoMismatchAt(address);
            break;
        case FaultKind::ReadsNothing:
            bench.SetReadsDeliverNothing(true);
            break;
        case FaultKind::StartStuck:
            bench.SetStartStuckBusy(true);
            break;
        case FaultKind::EraseFails:
            bench.SetEraseFails(true);
            break;
        case FaultKind::FlashByteFails:
            bench.SetFlashByteFails(address);
            break;
        }
    }
};

// Every address a call of `op` covered.
std::set<uint32_t> AddressesOf(const sim::CallJournal &journal, sim::Op op) {
    // Spreads each call over its bytes: a call at 0x100 with length 4 adds 0x100 to 0x103. The set
    // drops addresses written more than once, so each gives one fault.
    std::set<uint32_t> addresses;
    for (const sim::Call &call : journal.Of(op))
        for (uint32_t i = 0; i < call.length; ++i)
            addresses.insert(call.address + i);
    return addresses;
}

// The faults without an address, then an echo mismatch at every address the command
// writes on a working bench (and at the PER boards' probe address), and a failing flash
// byte at every flash address it programs.
std::vector<Fault> FaultsFor(const Command &command) {
    // A dry run on a working bench finds the addresses, so the faults follow the command when its
    // writes change and no list has to be kept by hand.
    World clean;
    command.prepare(clean);
    // Without this, the writes of `prepare`, such as a whole PER start, would add faults at
    // addresses the command itself never touches.
    clean.bench.Journal().Clear();
    command.run(clean);
    const sim::CallJournal &journal = clean.bench.Journal();

    std::vector<Fault> faults;
    // The two kinds that need an address are left out here and added below, once for each address
    // found.
    for (FaultKind kind : {FaultKind::NoAdapter, FaultKind::NoUsbId, FaultKind::NoUsbTx,
                           FaultKind::NoUsbRx, FaultKind::DutSilent, FaultKind::OtherVariant,
                           FaultKind::ReadsNothing, FaultKind::StartStuck, FaultKind::EraseFails})
        faults.push_back({kind});
    // Merging the three kinds of write into one set keeps an address reached by more than one of
    // them to a single echo case.
    std::set<uint32_t> echoAt;
    for (sim::Op op : {sim::Op::WriteMemory, sim::Op::WriteRegister, sim::Op::WriteFlash})
        echoAt.merge(AddressesOf(journal, op));
    // PerStartExpectation has a rule for a mismatch at this address, so the case must exist
    // whether or not the dry run recorded a write there. In a set, a second insertion changes
    // nothing.
    if (command.page == Page::PerStart)
        echoAt.insert(protocol::kProbeAddress);
    for (uint32_t address : echoAt)
        faults.push_back({FaultKind::EchoMismatch, address});
    // Flash addresses get a second fault besides the echo mismatch. A command that programs two
    // flash bytes and writes nothing else gets 9 + 2 + 2 = 13 cases.
    for (uint32_t address : AddressesOf(journal, sim::Op::WriteFlash))
        faults.push_back({FaultKind::FlashByteFails, address});
    return faults;
}

// Where the journal must show the command stopped.
enum class Stop {
    Ran,          // nothing detected: the command ran to its end
    NothingSent,  // only the adapter was opened
    NoDutWrite,   // no memory or flash write at all
    AfterWriteAt, // the last write is the one that failed its read-back
    NoStartWrite, // the start slot was never written
    NoFlashWrite,
    AfterFlashWrite, // the flash write was the last write
};

// What a command must log last, return and leave in the journal under a fault.
struct Expectation {
    // With the defaults below, an Expectation built from a tail alone means success with no check
    // of the journal.
    Lines tail;
    link::Failure why = link::Failure::None;
    Stop stop = Stop::Ran;
    // Read only for `Stop::AfterWriteAt`.
    uint32_t at = 0;
};

bool InSlot(const World &w, Slot slot, uint32_t address) {
    const uint32_t base = w.At(slot);
    // The end is exclusive: a slot of 4 bytes at 0x100 holds 0x103 but not 0x104, which may belong
    // to the next slot.
    return address >= base && address < base + protocol::SlotSize(slot);
}

// Decides by what the link can notice: a dead link stops the command before any memory write, a
// bad read-back stops it at that write, and a start slot that is never seen idle ends in a
// timeout. Other faults must leave the result unchanged.
Expectation SwireExpectation(const Command &c, const Fault &f, const World &w) {
    using link::Failure;
    const Expectation ok{c.okTail};
    // The tail is also used for a failed read-back, which logs the same line but returns a
    // different failure and stops later.
    const Expectation noSlave{
        {std::string(link::kNoSwireSlave)}, Failure::NoSwireSlave, Stop::NoDutWrite};
    const Expectation timeout{{"Timeout"}, Failure::Timeout, Stop::NoStartWrite};
    switch (f.kind) {
    case FaultKind::NoAdapter:
        return {{std::string(link::kNotFound)}, Failure::AdapterNotFound, Stop::NothingSent};
    case FaultKind::DutSilent:
    case FaultKind::OtherVariant:
    case FaultKind::ReadsNothing:
        return noSlave;
    case FaultKind::StartStuck:
        // Only a command that polls the start slot before starting can notice that it is stuck.
        // The others must finish as usual.
        return c.pollsStart ? timeout : ok;
    case FaultKind::EchoMismatch:
        // The verified slots come first, because a mismatch there has its own failure and stop
        // point. The address is passed on so that the last write can be checked against it.
        for (Slot slot : c.verified)
            if (InSlot(w, slot, f.address))
                return {noSlave.tail, Failure::ReadBackMismatch, Stop::AfterWriteAt, f.address};
        // The link check reads this register back, so a mismatch there looks just like a DUT that
        // does not answer. Which register it is depends on the profile's `swire_laddr`.
        if (f.address == link::LinkVariantFor(w.profile.swire_laddr).echoRegister)
            return noSlave;
        // The polled slot never shows the idle value, so this case ends like a stuck start slot.
        if (c.pollsStart && f.address == w.At(Slot::Start))
            return timeout;
        // A mismatch anywhere else is at an address the command writes without reading it back, so
        // it goes unnoticed.
        return ok;
    default:
        return ok;
    }
}

Expectation IdExpectation(const Command &c, const Fault &f) {
    using link::Failure;
    // "Tx Download" gives "TX"; any other first letter gives "RX".
    const std::string board = c.name[0] == 'T' ? "TX" : "RX";
    switch (f.kind) {
    case FaultKind::NoUsbId:
        return {Block("@ No USB Device "), Failure::NoUsbDevice, Stop::NoFlashWrite};
    case FaultKind::EraseFails:
    case FaultKind::ReadsNothing:
    case FaultKind::EchoMismatch:
        // Each of these three faults shows in the check after the erase, so the ID must not be
        // programmed. For a failed erase this works only because World puts old bytes in the flash
        // first.
        return {Block("@ Erase Error "), Failure::EraseError, Stop::NoFlashWrite};
    case FaultKind::FlashByteFails:
        // The erase went well and the ID was programmed, so the fault appears only in the
        // read-back, and the flash write must be the last write.
        return {Block("@ Burning " + board + " ID ERROR "), Failure::IdMismatch,
                Stop::AfterFlashWrite};
    default:
        // Includes the adapter and DUT faults and the two PER targets: burning depends on none of
        // them.
        return {c.okTail};
    }
}

Expectation PerStartExpectation(const Command &c, const Fault &f) {
    using link::Failure;
    // Also the result when no read delivers anything: both boards are then silent, but the TX
    // board is the one reported.
    const Expectation txSilent{Block("@ Please check the connect between EVK and DUT (TX)"),
                               Failure::TxBoardSilent, Stop::NoDutWrite};
    switch (f.kind) {
    case FaultKind::NoUsbTx:
        return {Block(std::string(per::kNoTxDevice)), Failure::NoTxBoard, Stop::NoDutWrite};
    case FaultKind::NoUsbRx:
        return {Block(std::string(per::kNoRxDevice)), Failure::NoRxBoard, Stop::NoDutWrite};
    case FaultKind::ReadsNothing:
        return txSilent;
    case FaultKind::EchoMismatch:
        // Only the probe is compared. A mismatch at any other address the start writes must not
        // stop it.
        return f.address == protocol::kProbeAddress ? txSilent : Expectation{c.okTail};
    default:
        return {c.okTail};
    }
}

// A board gone after the start, or a count that cannot be read: the block a PER start shows
// for a board that does not answer, in place of the count or the setting, which then goes no
// further.
Expectation PerBoardsExpectation(const Command &c, const Fault &f) {
    using link::Failure;
    // Builds the result for a lost board. A setting returns that board's failure and must not
    // write the start slot. A metering cycle returns `NoCount` and uses `Ran`, which leaves the
    // journal unchecked.
    const auto silent = [&](const std::string &board, Failure why) {
        return Expectation{Block("@ Please check the connect between EVK and DUT (" + board + ")"),
                           c.meter ? Failure::NoCount : why,
                           c.meter ? Stop::Ran : Stop::NoStartWrite};
    };
    // Without the RX board, "PER Set_Channel" must fail with `RxBoardSilent`, while "PER
    // Set_Power, bug_reset" still succeeds because it concerns the TX board alone.
    const bool rxGone = f.kind == FaultKind::NoUsbRx && !c.txBoardOnly;
    if (f.kind == FaultKind::NoUsbTx)
        return silent("TX", Failure::TxBoardSilent);
    // Reads that deliver nothing matter only to the cycle, which needs the count. The settings are
    // not read back, so they succeed.
    if (rxGone || (f.kind == FaultKind::ReadsNothing && c.meter))
        return silent("RX", Failure::RxBoardSilent);
    return {c.okTail};
}

Expectation Expected(const Command &c, const Fault &f, const World &w) {
    switch (c.page) {
    case Page::Swire:
        return SwireExpectation(c, f, w);
    case Page::IdBurning:
        return IdExpectation(c, f);
    case Page::PerStart:
        return PerStartExpectation(c, f);
    case Page::PerBoards:
        return PerBoardsExpectation(c, f);
    }
    // Reached only by a value outside the enum, since each page returns above.
    return {};
}

// The last `count` lines, or all of them when there are fewer.
Lines Tail(const Lines &lines, size_t count) {
    // The `min` keeps the start inside the list: of five lines, a count of 2 gives the last two
    // and a count of 9 gives all five.
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

// Register writes are left out on purpose of the rules: `NoDutWrite` and `AfterWriteAt` speak
// about memory and flash only.
bool IsWrite(const sim::Call &call) {
    return call.op == sim::Op::WriteMemory || call.op == sim::Op::WriteFlash;
}

// Checks the calls since the journal was last cleared. It has to return void, because the ASSERT
// macros leave the function with a plain return.
void ExpectStoppedAsRuled(const World &w, const Expectation &expected) {
    const std::vector<sim::Call> &calls = w.bench.Journal().Calls();
    // Points into the journal's own vector, so nothing may be added to the journal while it is in
    // use.
    const sim::Call *lastWrite = nullptr;
    for (const sim::Call &call : calls)
        if (IsWrite(call))
            lastWrite = &call;
    const uint32_t start = w.At(Slot::Start);
    switch (expected.stop) {
    case Stop::Ran:
        break;
    case Stop::NothingSent:
        // An empty journal passes as well: the rule forbids other calls but does not demand that
        // the adapter was opened.
        for (const sim::Call &call : calls)
            EXPECT_EQ(call.op, sim::Op::OpenAdapter) << sim::OpName(call.op);
        break;
    case Stop::NoDutWrite:
        EXPECT_EQ(lastWrite, nullptr);
        break;
    case Stop::AfterWriteAt:
        // Must be an ASSERT, since the next checks dereference the pointer.
        ASSERT_NE(lastWrite, nullptr);
        EXPECT_EQ(lastWrite->op, sim::Op::WriteMemory);
        // Together with the next check, the write must cover the failing byte rather than begin at
        // it: a write of 2 bytes at 0x200 covers 0x201.
        EXPECT_LE(lastWrite->address, expected.at);
        EXPECT_GT(lastWrite->address + lastWrite->length, expected.at);
        break;
    case Stop::NoStartWrite:
        for (const sim::Call &call : calls)
            EXPECT_FALSE(call.op == sim::Op::WriteMemory && call.address == start);
        break;
    case Stop::NoFlashWrite:
        EXPECT_EQ(w.bench.Journal().Count(sim::Op::WriteFlash), 0u);
        break;
    case Stop::AfterFlashWrite:
        ASSERT_NE(lastWrite, nullptr);
        EXPECT_EQ(lastWrite->op, sim::Op::WriteFlash);
        break;
    }
}

// A slot a command writes and reads back gets an echo mismatch of its own: the faults follow
// the writes a clean run made, and a command that wrote nothing would have none.
void ExpectsAMismatchInEachVerifiedSlot(const Command &command, const std::vector<Fault> &faults) {
    const World w;
    for (Slot slot : command.verified)
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const Fault &fault) {
                                    return fault.kind == FaultKind::EchoMismatch &&
                                           InSlot(w, slot, fault.address);
                                }))
            << command.name << ": no echo mismatch in slot " << static_cast<int>(slot);
}

TEST(FaultMatrix, EveryCommandUnderEveryFaultStopsAsItsRulesSay) {
    const ::testing::TestResult &result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int cases = 0;
    int failedCases = 0;
    std::set<std::string> commandsRun;
    std::set<FaultKind> faultsRun;
    for (const Command &command : Commands()) {
        const std::vector<Fault> faults = FaultsFor(command);
        ExpectsAMismatchInEachVerifiedSlot(command, faults);
        for (const Fault &fault : faults) {
            SCOPED_TRACE(std::string(command.name) + " / " + fault.Name());
            const int partsBefore = result.total_part_count();
            World w;
            command.prepare(w);
            w.bench.Journal().Clear();
            w.log.Clear();
            fault.Apply(w.bench);

            const link::Outcome outcome = command.run(w);

            const Expectation expected = Expected(command, fault, w);
            EXPECT_EQ(Tail(w.log.Lines(), expected.tail.size()), expected.tail);
            EXPECT_EQ(outcome, expected.why == link::Failure::None
                                   ? link::Outcome()
                                   : link::Outcome::Failed(expected.why));
            ExpectStoppedAsRuled(w, expected);
            if (command.page == Page::PerStart) {
                EXPECT_EQ(w.run.Timers().timer1, expected.stop == Stop::Ran);
            }
            ++cases;
            failedCases += result.total_part_count() > partsBefore ? 1 : 0;
            commandsRun.insert(command.name);
            faultsRun.insert(fault.kind);
        }
    }
    std::cout << "fault matrix: " << cases << " cases, " << failedCases << " failures\n";
    // A table that shrank, or faults that no longer come, pass nothing.
    EXPECT_FALSE(Commands().empty());
    for (const Command &command : Commands())
        EXPECT_TRUE(commandsRun.contains(command.name)) << command.name << " never ran";
    for (int kind = 0; kind <= static_cast<int>(FaultKind::FlashByteFails); ++kind) {
        const Fault fault{static_cast<FaultKind>(kind)};
        EXPECT_TRUE(faultsRun.contains(fault.kind)) << fault.Name() << " never came";
    }
}

} // namespace
} // namespace kestran::reliability
