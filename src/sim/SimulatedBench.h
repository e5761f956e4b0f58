#pragma once
// A bench without hardware: an EVK with a DUT on its single-wire bus, and three
// USB-attached boards (0xFFFF for ID burning, 0 and 1 for the PER pair), each running a
// model of the test firmware. Implements AdapterLibrary, so every command runs against it
// unchanged. Time comes from the given Clock: real in the app, manual in tests.
//
// The boards are strict: each knows its own memory map and what its firmware accepts
// (MemoryMap.h, CommandRules.h). An access or a value outside them is a protocol violation:
// the call that made it carries it in the journal and to the observer, the bench counts it,
// and the process's violation listener hears it (Violation.h).

#include "link/AdapterLibrary.h"
#include "platform/Clock.h"
#include "sim/BoardDescription.h"
#include "sim/CallJournal.h"
#include "sim/RadioShape.h"
#include "sim/SettingNames.h"
#include "sim/SignalSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestran::sim {

// The boards of the bench.
enum class Target {
    SwireDut, // behind the EVK (OpenAdapter 0xFFFF)
    IdBoard,  // USB target 0xFFFF
    PerTx,    // USB target 0
    PerRx,    // USB target 1
};

class Board; // one DUT: memory map, firmware model, flash (sim/Board.h)

// The RSSI every simulated DUT reports until told otherwise.
inline constexpr int8_t kDefaultRssiDbm = -60;

class SimulatedBench final : public link::AdapterLibrary {
public:
    explicit SimulatedBench(platform::Clock &clock);
    ~SimulatedBench() override;

    // ---- AdapterLibrary
    link::Handle OpenAdapter(uint32_t index) override;
    link::Handle OpenUsbTarget(uint32_t index) override;
    int32_t ReadMemory(link::Handle handle, uint32_t address, uint32_t length,
                       uint8_t *buffer) override;
    int32_t WriteMemory(link::Handle handle, uint32_t address, uint32_t length,
                        const uint8_t *buffer) override;
    int32_t EraseFlashSector(link::Handle handle, uint32_t address) override;
    int32_t ReadFlash(link::Handle handle, uint32_t address, uint8_t *buffer,
                      uint32_t length) override;
    int32_t WriteFlash(link::Handle handle, uint32_t address, const uint8_t *buffer,
                       uint32_t length) override;
    int32_t WriteRegister(link::Handle handle, uint32_t address, const uint8_t *buffer,
                          uint32_t length, uint32_t space) override;
    int32_t ReadRegister(link::Handle handle, uint32_t address, uint8_t *buffer, uint32_t length,
                         uint32_t space) override;
    int32_t SwireCommand(link::Handle handle, uint32_t address, uint32_t count, uint32_t command,
                         uint32_t reserved1, uint32_t reserved2) override;
    int32_t SetSwireMode(uint32_t mode) override;
    int32_t PrepareRead(link::Handle handle) override;
    // Every call that did not act: it returned 0.
    bool LastCallFailed() const override;

    // ---- Set-up and faults (all off by default: a working bench). Board faults (busy,
    // flash) act on every board.
    void SetAdapterAttached(bool attached);
    void SetUsbTargetAttached(uint32_t index, bool attached); // 0xFFFF, 0 or 1
    // The link variant the Swire DUT's chip speaks (its swire_laddr); it answers only a
    // link check of that variant, and its command block sits at that family's base.
    void SetDutLinkVariant(int32_t swireLaddr);
    // The Swire DUT does not answer at all (unpowered, miswired).
    void SetDutSilent(bool silent);
    // After `calls` more adapter calls the EVK and every USB board are gone, as a cable
    // pulled mid-run; none: they stay.
    void SetUnplugAfter(std::optional<uint64_t> calls);
    // The Swire DUT answers a link check only from its nth probe on (default 1, the first).
    void SetDutAnswersFromProbe(uint32_t probe);
    // A board's chip family (swire_laddr): where its command block sits; its declared
    // resources stay. For the Swire DUT SetDutLinkVariant sets this too. Default 0 (the 0x8000
    // block) for every board.
    void SetChipFamily(Target target, int32_t swireLaddr);
    // Puts boards of one chip type on the whole bench: the Swire DUT speaks its link variant,
    // every board serves its command block at that family's base and has the chip's
    // resources (DescribeChip makes a description from a profile).
    void SetChipUnderTest(const BoardDescription &chip);
    // Boards of the link variant's family whose resources are not declared (see MemoryMap.h).
    void SetChipUnderTest(int32_t swireLaddr);
    // Reads (memory, flash, register) of this address return the complement of what is
    // stored (a bad bus line).
    void SetEchoMismatchAt(std::optional<uint32_t> address);
    // Every read delivers nothing: the caller's buffer stays as it was.
    void SetReadsDeliverNothing(bool on);
    // The start slot keeps reading busy whatever the firmware does.
    void SetStartStuckBusy(bool on);
    // How long the firmware takes a command: the start slot reads non-zero this long after
    // a start (default 2 ms); the command takes effect then.
    void SetBusyMilliseconds(uint32_t milliseconds);
    void SetEraseFails(bool on);
    // The flash byte at this address will not program (keeps its erased 0xFF).
    void SetFlashByteFails(std::optional<uint32_t> address);
    // Time each adapter call costs, spent on the clock after the call has acted (so polling
    // advances a manual clock). Default 0.
    void SetCallCost(uint32_t milliseconds);
    // PER pair: share of packets the RX board loses (0..1) and the seed of that choice.
    // Defaults 0 and 0. A burst of 1000 packets takes 1250 ms.
    void SetPerLossRate(double rate);
    void SetPerSeed(uint32_t seed);
    // Loss and RSSI that vary with channel and power (RadioShape.h); off by default, when
    // every channel and power is alike. With a shape the PER pair loses, on top of the rate
    // above, what the shape gives for the TX board's channel and power, and the signal
    // source's packets follow it on the Swire DUT's channel.
    void SetRadioShape(const std::optional<RadioShape> &shape);
    // A signal generator feeding the Swire DUT's RX test (SignalSource.h); off by default, when
    // its RX count stays where it is.
    void SetSignalSource(const std::optional<SignalSourceSettings> &source);

    // ---- Looking at and steering the boards, for tests
    // What a read of the board would see now (firmware slots included), asleep or not.
    uint8_t Peek(Target target, uint32_t address) const;
    // Sets a byte (a slot of the command block, a register) without the firmware seeing it
    // and without checks.
    void Poke(Target target, uint32_t address, uint8_t value);
    uint8_t FlashByte(Target target, uint32_t address) const;
    void SetFlashByte(Target target, uint32_t address, uint8_t value);
    // The RSSI the Swire DUT reports, in dBm (default kDefaultRssiDbm), unless it hears the
    // signal source through a radio shape.
    void SetRssi(int8_t dBm);
    // The RX count a board reports from now on (its firmware counts on from there).
    void SetRxCount(Target target, int32_t count);
    int32_t RxCount(Target target) const;
    // Packets sent by the board's current TX burst so far.
    uint64_t PacketsSent(Target target) const;
    // A board that took a sleep command does not answer on its bus until it wakes: after the
    // parameter's seconds (timer wake-up) or at WakeByIo (IO wake-up).
    bool IsAsleep(Target target) const;
    void WakeByIo(Target target);
    // The mode of the last SetSwireMode, 0 before any.
    uint32_t BusMode() const;
    // One line per board, "<board>: <state>": what it is doing (idle; carrier, carrier with
    // data, TX burst or RX test with channel, power, mode and progress; sleep and its
    // wake-up), its firmware PA pins and its flash ID; or "not attached".
    std::string DescribeBoards(const SettingNames &names = {}) const;
    // The handle each open of a target returns while it is attached.
    static link::Handle HandleOf(Target target);

    // ---- Journal of every call
    const CallJournal &Journal() const;
    CallJournal &Journal();
    // Called with each call as it completes, its violations included (for tracing).
    void SetObserver(std::function<void(const Call &)> observer);
    // Protocol violations since the bench was made.
    uint64_t ViolationCount() const;

    Board &BoardOf(Target target);
    const Board &BoardOf(Target target) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kestran::sim
