/*
 * Runs adapter calls against four in-memory boards and a model of the single-wire link. An adapter
 * call starts in State::Begin, which stamps the tick and hands over the packets due by then, and
 * ends in State::Finish, which journals it and turns the outcome into 1 or 0. In between, memory
 * and flash calls look for an answering board with Reach, while register and Swire commands go to
 * the link model and need only the EVK. Set-up and inspection methods bypass Begin and Finish, so
 * they are neither journalled nor counted towards an unplug.
 */
#include "sim/SimulatedBench.h"

#include "sim/Air.h"
#include "sim/Board.h"
#include "sim/SwireLink.h"

#include <algorithm>
#include <array>

namespace kestran::sim {

namespace {

using link::Handle;

// Same order as the Target enum; DescribeBoards prints its lines in this order.
constexpr std::array<Target, 4> kTargets = {Target::SwireDut, Target::IdBoard, Target::PerTx,
                                            Target::PerRx};
// Longer transfers are refused: no command moves more than a few bytes.
constexpr uint32_t kMaxTransfer = 0x10000;

// The enum value is the index into boards, attached and the handle table, so reordering Target
// means reordering all of them.
size_t IndexOf(Target target) {
    return static_cast<size_t>(target);
}

// An index without a board gives nullopt, which OpenUsbTarget turns into handle 0 and
// SetUsbTargetAttached ignores.
std::optional<Target> UsbTargetAt(uint32_t index) {
    switch (index) {
    case link::kAdapterIndex:
        return Target::IdBoard;
    case link::kPerTxIndex:
        return Target::PerTx;
    case link::kPerRxIndex:
        return Target::PerRx;
    default:
        return std::nullopt;
    }
}

} // namespace

// Everything the bench changes lives here behind a pointer, which is why const methods such as
// Peek can still advance the boards.
struct SimulatedBench::State {
    explicit State(platform::Clock &c) : clock(c) {}

    // Held by reference: the clock must outlive the bench.
    platform::Clock &clock;
    // Placed by Target value, so the DUT must stay first and the PER RX board last.
    std::array<Board, 4> boards{Board("DUT", false), Board("ID board", true),
                                Board("PER TX board", true), Board("PER RX board", true)};
    SwireLink swire;
    Air air;
    std::optional<RadioShape> shape;
    SignalSource source;
    // By Target; for the Swire DUT, whether the EVK is attached.
    std::array<bool, 4> attached{true, true, true, true};
    // Hides the DUT but not the EVK: OpenAdapter and the register calls still act, while memory
    // and flash calls on the DUT's handle fail.
    bool dutSilent = false;
    std::optional<uint64_t> unplugAfter; // calls until every board is gone
    std::optional<uint32_t> echoMismatchAt;
    bool readsDeliverNothing = false;
    uint32_t callCost = 0;
    uint32_t busMode = 0;
    CallJournal journal;
    std::function<void(const Call &)> observer;
    uint64_t violationCount = 0;
    bool lastCallFailed = false;

    // Unlike Reach, this finds the board whether or not it is attached or awake.
    Board &BoardOf(Target target) { return boards[IndexOf(target)]; }

    // The tick now, with the packets of the PER pair and of the signal source handed over up
    // to it.
    uint32_t Now() {
        // The tick is read once so that both deliveries work up to the same moment.
        const uint32_t now = clock.Tick();
        air.Deliver(BoardOf(Target::PerTx).Fw(), BoardOf(Target::PerRx).Fw(), now);
        source.Deliver(BoardOf(Target::SwireDut).Fw(), shape, now);
        return now;
    }

    // A call about to be made, stamped with the tick now.
    Call Begin(Op op, Handle handle, uint32_t address = 0, uint32_t length = 0,
               uint32_t value = 0) {
        // The count is tested before it drops. With 2 set, two calls go through (2 to 1, 1 to 0)
        // and the third sees 0 and already finds every board gone. The reset that follows keeps
        // the unsigned count, wrapped by the decrement, from being used again.
        if (unplugAfter && (*unplugAfter)-- == 0) {
            unplugAfter.reset();
            attached.fill(false);
        }
        // Now() runs after a possible unplug and before the call touches a board, so the call sees
        // firmware state that includes every packet due by its own tick.
        return Call{.op = op,
                    .handle = handle,
                    .address = address,
                    .length = length,
                    .value = value,
                    .tick = Now()};
    }

    // Answers is asked last, only when the DUT is attached and not silent.
    bool DutPresent(uint32_t now) {
        return attached[IndexOf(Target::SwireDut)] && !dutSilent &&
               BoardOf(Target::SwireDut).Answers(now);
    }

    // Ignores silence and sleep: the EVK itself still takes calls when the DUT behind it does not
    // answer.
    bool IsEvk(Handle handle) const {
        return handle == HandleOf(Target::SwireDut) && attached[IndexOf(Target::SwireDut)];
    }

    // The board a handle reaches that answers now; nullptr for handle 0, an unknown or
    // detached target, a silent DUT or a sleeping board.
    Board *Reach(Handle handle, uint32_t now) {
        // Handles are compared with the fixed ones, so a handle opened before a detach goes dead
        // and works again once the target is reattached. No target has handle 0, so a failed open
        // matches nothing.
        for (Target target : kTargets) {
            if (handle != HandleOf(target) || !attached[IndexOf(target)])
                continue;
            if (target == Target::SwireDut && dutSilent)
                return nullptr;
            Board &board = BoardOf(target);
            return board.Answers(now) ? &board : nullptr;
        }
        return nullptr;
    }

    // Fills the caller's buffer from byteAt(address) for each byte, as the bus delivers it,
    // and records it; a read that fails anywhere delivers nothing.
    template <typename ByteAt> bool Read(Call &call, uint8_t *buffer, ByteAt byteAt) {
        // The length is checked before the vector is sized, so an oversized request allocates
        // nothing. A length of 0 with a valid buffer succeeds and delivers no bytes.
        if (readsDeliverNothing || buffer == nullptr || call.length > kMaxTransfer)
            return false;
        std::vector<uint8_t> bytes(call.length);
        for (uint32_t i = 0; i < call.length; ++i) {
            const uint32_t address = call.address + i;
            const std::optional<uint8_t> byte = byteAt(address);
            // Leaving here keeps the caller's buffer and call.data untouched, though violations
            // noted by the bytes read so far stay in the call.
            if (!byte)
                return false;
            // An empty echoMismatchAt equals no address. At the chosen one a stored 0x5A arrives
            // as 0xA5; the cast drops the upper bits that ~ sets after promotion to int.
            bytes[i] = echoMismatchAt == address ? static_cast<uint8_t>(~*byte) : *byte;
        }
        // Copy to the caller first: the move on the next line empties the vector.
        std::copy(bytes.begin(), bytes.end(), buffer);
        call.data = std::move(bytes);
        return true;
    }

    // Records the bytes of a write; they go to writeByte(address, value) when `reached`.
    template <typename WriteByte>
    bool Write(Call &call, const uint8_t *buffer, bool reached, WriteByte writeByte) {
        if (buffer == nullptr || call.length > kMaxTransfer)
            return false;
        // Recorded before the reach test, so the journal also shows the bytes of a write that no
        // board took.
        call.data.assign(buffer, buffer + call.length);
        if (!reached)
            return false;
        // Bytes go out in ascending address order, so the last address of a transfer is written
        // last.
        for (uint32_t i = 0; i < call.length; ++i)
            writeByte(call.address + i, call.data[i]);
        return true;
    }

    int32_t Finish(Call call, bool acted) {
        // The cost is spent after the call acted, so its tick is the start time and the next call
        // sees the later one.
        if (callCost > 0)
            clock.Sleep(callCost);
        violationCount += call.violations.size();
        for (const Violation &violation : call.violations)
            ReportToViolationListener(violation);
        // Added before the observer runs, because the observer is handed the journal's newest
        // entry.
        journal.Add(call);
        if (observer)
            observer(journal.Calls().back());
        // Set after the observer has run, so an observer that asks LastCallFailed gets the outcome
        // of the call before.
        lastCallFailed = !acted;
        return acted ? 1 : 0;
    }
};

// Sets the default RSSI on all four boards, whereas SetRssi later changes only the DUT's.
SimulatedBench::SimulatedBench(platform::Clock &clock) : state_(std::make_unique<State>(clock)) {
    for (Board &board : state_->boards)
        board.Fw().SetRssi(kDefaultRssiDbm);
}

// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
SimulatedBench::~SimulatedBench() = default;

// Indexed by Target; the values must stay distinct and non-zero, as 0 means a failed open and
// Reach tells boards apart by them.
link::Handle SimulatedBench::HandleOf(Target target) {
    constexpr std::array<Handle, 4> kHandles = {0x101, 0x201, 0x202, 0x203};
    return kHandles[IndexOf(target)];
}

// ---- AdapterLibrary

Handle SimulatedBench::OpenAdapter(uint32_t index) {
    // The requested index is journalled as the call's value; the handle stays 0 unless the EVK is
    // attached. A silent DUT does not stop the open.
    Call call = state_->Begin(Op::OpenAdapter, 0, 0, 0, index);
    if (index == link::kAdapterIndex && state_->attached[IndexOf(Target::SwireDut)])
        call.handle = HandleOf(Target::SwireDut);
    // Taken out before the call is moved into Finish.
    const Handle handle = call.handle;
    state_->Finish(std::move(call), handle != 0);
    return handle;
}

Handle SimulatedBench::OpenUsbTarget(uint32_t index) {
    Call call = state_->Begin(Op::OpenUsbTarget, 0, 0, 0, index);
    // The index is checked before attached is looked up, so an unknown one never reaches the
    // array.
    const auto target = UsbTargetAt(index);
    if (target && state_->attached[IndexOf(*target)])
        call.handle = HandleOf(*target);
    const Handle handle = call.handle;
    state_->Finish(std::move(call), handle != 0);
    return handle;
}

int32_t SimulatedBench::ReadMemory(Handle handle, uint32_t address, uint32_t length,
                                   uint8_t *buffer) {
    // The lambda below adds violations to this same call, so it must stay alive and unmoved until
    // Read returns.
    Call call = state_->Begin(Op::ReadMemory, handle, address, length);
    const uint32_t now = call.tick;
    Board *board = state_->Reach(handle, now);
    const bool acted = board && state_->Read(call, buffer, [&](uint32_t at) {
        return std::optional<uint8_t>(board->Read(at, now, call.violations));
    });
    return state_->Finish(std::move(call), acted);
}

int32_t SimulatedBench::WriteMemory(Handle handle, uint32_t address, uint32_t length,
                                    const uint8_t *buffer) {
    Call call = state_->Begin(Op::WriteMemory, handle, address, length);
    const uint32_t now = call.tick;
    Board *board = state_->Reach(handle, now);
    // The lambda dereferences board without a test; Write runs it only when its reached argument
    // is true.
    const bool acted = state_->Write(call, buffer, board != nullptr, [&](uint32_t at, uint8_t v) {
        board->Write(at, v, now, call.violations);
    });
    return state_->Finish(std::move(call), acted);
}

int32_t SimulatedBench::EraseFlashSector(Handle handle, uint32_t address) {
    Call call = state_->Begin(Op::EraseFlashSector, handle, address);
    const uint32_t now = call.tick;
    Board *board = state_->Reach(handle, now);
    if (board) {
        // A violation is recorded but does not stop the erase. The result says only that a board
        // was reached, not that the sector was erased.
        board->CheckFlash("erase", address, 1, call.violations);
        board->Flash().EraseSector(address);
    }
    return state_->Finish(std::move(call), board != nullptr);
}

int32_t SimulatedBench::ReadFlash(Handle handle, uint32_t address, uint8_t *buffer,
                                  uint32_t length) {
    Call call = state_->Begin(Op::ReadFlash, handle, address, length);
    const uint32_t now = call.tick;
    Board *board = state_->Reach(handle, now);
    // Checked once for the whole range and before Read, so a read refused for a null buffer or its
    // length still carries its violations.
    if (board)
        board->CheckFlash("read", address, length, call.violations);
    const bool acted = board && state_->Read(call, buffer, [&](uint32_t at) {
        return std::optional<uint8_t>(board->Flash().Read(at));
    });
    return state_->Finish(std::move(call), acted);
}

int32_t SimulatedBench::WriteFlash(Handle handle, uint32_t address, const uint8_t *buffer,
                                   uint32_t length) {
    Call call = state_->Begin(Op::WriteFlash, handle, address, length);
    const uint32_t now = call.tick;
    Board *board = state_->Reach(handle, now);
    // As with reads, the range is checked before the transfer, and a violation does not keep the
    // bytes from being programmed.
    if (board)
        board->CheckFlash("write", address, length, call.violations);
    const bool acted = state_->Write(call, buffer, board != nullptr, [&](uint32_t at, uint8_t v) {
        board->Flash().Program(at, v);
    });
    return state_->Finish(std::move(call), acted);
}

int32_t SimulatedBench::WriteRegister(Handle handle, uint32_t address, const uint8_t *buffer,
                                      uint32_t length, uint32_t space) {
    Call call = state_->Begin(Op::WriteRegister, handle, address, length, space);
    const uint32_t now = call.tick;
    const bool evk = state_->IsEvk(handle);
    // Worked out once, so every byte of the transfer sees the DUT as equally present or absent.
    // The EVK alone decides whether the write acts.
    const bool present = state_->DutPresent(now);
    const bool acted = state_->Write(call, buffer, evk, [&](uint32_t at, uint8_t v) {
        state_->swire.WriteRegister(at, v, space, present);
    });
    return state_->Finish(std::move(call), acted);
}

int32_t SimulatedBench::ReadRegister(Handle handle, uint32_t address, uint8_t *buffer,
                                     uint32_t length, uint32_t space) {
    Call call = state_->Begin(Op::ReadRegister, handle, address, length, space);
    const uint32_t now = call.tick;
    const bool present = state_->DutPresent(now);
    // Presence is passed on to the link model, not tested here; a byte the link does not supply
    // fails the whole read.
    const bool acted = state_->IsEvk(handle) && state_->Read(call, buffer, [&](uint32_t at) {
        return state_->swire.ReadRegister(at, space, present);
    });
    return state_->Finish(std::move(call), acted);
}

// The count is only journalled, as the call's length; the link gets the address and the command.
// The last two arguments are ignored.
int32_t SimulatedBench::SwireCommand(Handle handle, uint32_t address, uint32_t count,
                                     uint32_t command, uint32_t, uint32_t) {
    Call call = state_->Begin(Op::SwireCommand, handle, address, count, command);
    const uint32_t now = call.tick;
    const bool evk = state_->IsEvk(handle);
    // An absent DUT still counts as a call that acted; a caller learns of it from what it reads
    // back afterwards.
    if (evk)
        state_->swire.Command(address, command, state_->DutPresent(now));
    return state_->Finish(std::move(call), evk);
}

// Has no handle and acts even with every board gone, yet still uses up one call of a pending
// unplug.
int32_t SimulatedBench::SetSwireMode(uint32_t mode) {
    state_->busMode = mode;
    return state_->Finish(state_->Begin(Op::SetSwireMode, 0, 0, 0, mode), true);
}

// Moves no data: it succeeds exactly when the handle reaches a board that answers.
int32_t SimulatedBench::PrepareRead(Handle handle) {
    Call call = state_->Begin(Op::PrepareRead, handle);
    const bool reached = state_->Reach(handle, call.tick) != nullptr;
    return state_->Finish(std::move(call), reached);
}

bool SimulatedBench::LastCallFailed() const {
    return state_->lastCallFailed;
}

// ---- Set-up and faults

void SimulatedBench::SetAdapterAttached(bool attached) {
    state_->attached[IndexOf(Target::SwireDut)] = attached;
}

void SimulatedBench::SetUsbTargetAttached(uint32_t index, bool attached) {
    if (const auto target = UsbTargetAt(index))
        state_->attached[IndexOf(*target)] = attached;
}

// The link and the board each keep the variant. Both are set here, since SetChipFamily alone moves
// the command block but leaves the link on the old variant.
void SimulatedBench::SetDutLinkVariant(int32_t swireLaddr) {
    state_->swire.SetDutLinkVariant(swireLaddr);
    SetChipFamily(Target::SwireDut, swireLaddr);
}

// With 0 the very next call finds the boards gone. Passing none cancels a pending unplug but does
// not reattach boards already lost.
void SimulatedBench::SetUnplugAfter(std::optional<uint64_t> calls) {
    state_->unplugAfter = calls;
}

void SimulatedBench::SetDutSilent(bool silent) {
    state_->dutSilent = silent;
}

void SimulatedBench::SetDutAnswersFromProbe(uint32_t probe) {
    state_->swire.SetAnswersFromProbe(probe);
}

void SimulatedBench::SetChipFamily(Target target, int32_t swireLaddr) {
    BoardOf(target).SetLinkVariant(swireLaddr);
}

// The link is set separately because the description goes only to the boards.
void SimulatedBench::SetChipUnderTest(const BoardDescription &chip) {
    state_->swire.SetDutLinkVariant(chip.linkVariant);
    for (Board &board : state_->boards)
        board.SetDescription(chip);
}

void SimulatedBench::SetChipUnderTest(int32_t swireLaddr) {
    SetChipUnderTest(BoardDescription{.linkVariant = swireLaddr, .resources = std::nullopt});
}

// Matched by address alone, so it affects whichever board or register space is read there.
void SimulatedBench::SetEchoMismatchAt(std::optional<uint32_t> address) {
    state_->echoMismatchAt = address;
}

void SimulatedBench::SetReadsDeliverNothing(bool on) {
    state_->readsDeliverNothing = on;
}

void SimulatedBench::SetStartStuckBusy(bool on) {
    for (Board &board : state_->boards)
        board.Fw().SetStartStuckBusy(on);
}

void SimulatedBench::SetBusyMilliseconds(uint32_t milliseconds) {
    for (Board &board : state_->boards)
        board.Fw().SetBusyMilliseconds(milliseconds);
}

void SimulatedBench::SetEraseFails(bool on) {
    for (Board &board : state_->boards)
        board.Flash().SetEraseFails(on);
}

void SimulatedBench::SetFlashByteFails(std::optional<uint32_t> address) {
    for (Board &board : state_->boards)
        board.Flash().SetByteFails(address);
}

void SimulatedBench::SetCallCost(uint32_t milliseconds) {
    state_->callCost = milliseconds;
}

// Packets already due are delivered first, so they are settled under the old rate and only later
// ones meet the new one. SetPerSeed and SetRadioShape do the same.
void SimulatedBench::SetPerLossRate(double rate) {
    state_->Now();
    state_->air.SetLossRate(rate);
}

void SimulatedBench::SetPerSeed(uint32_t seed) {
    state_->Now();
    state_->air.SetSeed(seed);
}

void SimulatedBench::SetRadioShape(const std::optional<RadioShape> &shape) {
    state_->Now();
    // Kept twice: this one is handed to the signal source on each delivery, the other serves the
    // PER pair.
    state_->shape = shape;
    state_->air.SetShape(shape);
}

void SimulatedBench::SetSignalSource(const std::optional<SignalSourceSettings> &source) {
    // Now() is evaluated before Set runs, so the old source delivers up to this tick and the new
    // one starts from it.
    state_->source.Set(source, state_->Now());
}

// ---- Looking at and steering the boards

uint8_t SimulatedBench::Peek(Target target, uint32_t address) const {
    const uint32_t now = state_->Now();
    Board &board = state_->BoardOf(target);
    // Called for its effect, not its answer: a timer wake-up that is due takes place before the
    // read.
    board.Answers(now);
    // Thrown away, so a peek outside the memory map is neither counted nor reported.
    Violations unchecked;
    return board.Read(address, now, unchecked);
}

void SimulatedBench::Poke(Target target, uint32_t address, uint8_t value) {
    BoardOf(target).Poke(address, value);
}

uint8_t SimulatedBench::FlashByte(Target target, uint32_t address) const {
    return BoardOf(target).Flash().Read(address);
}

void SimulatedBench::SetFlashByte(Target target, uint32_t address, uint8_t value) {
    BoardOf(target).Flash().Set(address, value);
}

void SimulatedBench::SetRssi(int8_t dBm) {
    BoardOf(Target::SwireDut).Fw().SetRssi(dBm);
}

void SimulatedBench::SetRxCount(Target target, int32_t count) {
    // Due packets are counted first; otherwise the next delivery would add them on top of the new
    // count.
    state_->Now();
    BoardOf(target).Fw().SetRxCount(static_cast<uint32_t>(count));
}

int32_t SimulatedBench::RxCount(Target target) const {
    // Brings the count up to date before it is read.
    state_->Now();
    return static_cast<int32_t>(BoardOf(target).Fw().RxCount());
}

uint64_t SimulatedBench::PacketsSent(Target target) const {
    // Reads the clock directly and hands over no packets, since only the sender's progress is
    // asked for.
    return BoardOf(target).Fw().PacketsSent(state_->clock.Tick());
}

bool SimulatedBench::IsAsleep(Target target) const {
    const uint32_t now = state_->Now();
    // Looks at the board alone: a detached or silent one is not asleep on that account.
    return !state_->BoardOf(target).Answers(now);
}

void SimulatedBench::WakeByIo(Target target) {
    state_->Now();
    BoardOf(target).Fw().WakeByIo();
}

uint32_t SimulatedBench::BusMode() const {
    return state_->busMode;
}

std::string SimulatedBench::DescribeBoards(const SettingNames &names) const {
    const uint32_t now = state_->Now();
    std::string text;
    for (const Target target : kTargets) {
        Board &board = state_->BoardOf(target);
        board.Answers(now); // a timer wake-up that has come due
        text += board.Name() + ": ";
        // A silent DUT still shows its state here; only detaching replaces it.
        text += state_->attached[IndexOf(target)] ? board.State(now, names) : "not attached";
        text += '\n';
    }
    return text;
}

// ---- Journal

const CallJournal &SimulatedBench::Journal() const {
    return state_->journal;
}
CallJournal &SimulatedBench::Journal() {
    return state_->journal;
}

// Replaces the previous observer; an empty function turns observing off.
void SimulatedBench::SetObserver(std::function<void(const Call &)> observer) {
    state_->observer = std::move(observer);
}

// Kept apart from the journal, so changing the journal's entries does not alter it.
uint64_t SimulatedBench::ViolationCount() const {
    return state_->violationCount;
}

Board &SimulatedBench::BoardOf(Target target) {
    return state_->BoardOf(target);
}
const Board &SimulatedBench::BoardOf(Target target) const {
    return state_->BoardOf(target);
}

} // namespace kestran::sim
