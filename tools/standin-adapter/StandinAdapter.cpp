// A stand-in for the adapter library, written from its interface alone, for the binding's
// checks. It exports the twelve operations by ordinal only and a trap at every other ordinal
// from 1 to 64, and models just enough of a bench for every command to run to its end:
// - one EVK (index 0xFFFF) and three USB targets (0xFFFF, 0, 1), each a board of its own;
// - the bus echo register returns what was written to it;
// - a small RAM that returns what was written; address 0 reads 0x1F (the board answers);
// - in the command block (at 0x8000, 0x40000 or 0xC0000000): the start slot reads 1 for
//   the next three reads after a start; an RX test start makes the 4-byte count read 412,
//   then 987; the RSSI byte reads -60 dBm;
// - one NOR flash sector at 0x1F7000: erase sets 0xFF, programming only clears bits.
// Environment: KESTRAN_STANDIN_LOG names a file to which every call is appended with its
// arguments and what it returned or delivered; KESTRAN_STANDIN_FAULT=no-adapter (nothing
// attached) or dut-silent (neither the bus nor a board answers).
// Built with STANDIN_CDECL for a __cdecl library, as __stdcall otherwise (32-bit x86 only).
// Which ordinals it exports is the build's choice (StandinExports.inc), so that a library
// lacking one can be made too. On Linux, ordinal N is the symbol "ordinal_N".

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if !defined(__i386__)
#define CONVENTION
#elif defined(STANDIN_CDECL)
#define CONVENTION __attribute__((cdecl))
#else
#define CONVENTION __attribute__((stdcall))
#endif

namespace {

constexpr uint32_t kEvkHandle = 0x101;
constexpr uint32_t kUsbHandleBase = 0x200;
constexpr uint32_t kFamilyBases[] = {0x8000, 0x40000, 0xC0000000};
constexpr uint32_t kBlockSize = 0x20;
constexpr uint32_t kStartSlot = 0x06;
constexpr uint32_t kCommandSlot = 0x07;
constexpr uint32_t kRssiSlot = 0x04;
constexpr uint32_t kCountSlot = 0x0C;
constexpr uint8_t kRxTestCode = 3;
constexpr uint8_t kRssi = 0xC4; // -60 dBm
constexpr uint32_t kBusyReads = 3;
constexpr uint32_t kCounts[] = {412, 987};
constexpr uint32_t kFlashSector = 0x1F7000;
constexpr uint32_t kFlashSize = 0x1000;
constexpr uint32_t kBoardAnswer = 0x1F;

struct Byte {
    uint32_t address;
    uint8_t value;
};

struct Board {
    Byte ram[64];
    uint32_t ramUsed;
    uint32_t busyReads;        // reads of the start slot that still say busy
    bool counting;             // an RX test has started
    uint32_t countReads;       // count reads since
    uint8_t flash[kFlashSize]; // all zeros until erased
};

// The EVK's DUT and the three USB targets.
Board boards[4];
Byte registers[16];
uint32_t registersUsed;

const char *Fault() {
    const char *fault = std::getenv("KESTRAN_STANDIN_FAULT");
    return fault != nullptr ? fault : "";
}

bool NoAdapter() {
    return std::strcmp(Fault(), "no-adapter") == 0;
}

bool DutSilent() {
    return std::strcmp(Fault(), "dut-silent") == 0;
}

void Log(const char *format, ...) {
    const char *path = std::getenv("KESTRAN_STANDIN_LOG");
    if (path == nullptr)
        return;
    FILE *file = std::fopen(path, "a");
    if (file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fclose(file);
}

// "[10 FF]"; "[]" for a read that delivered nothing.
const char *Bytes(const uint8_t *bytes, uint32_t length, bool delivered) {
    static char text[3 * 16 + 3];
    char *end = text;
    *end++ = '[';
    for (uint32_t i = 0; delivered && i < length && i < 16; ++i)
        end += std::snprintf(end, 4, i == 0 ? "%02X" : " %02X", bytes[i]);
    *end++ = ']';
    *end = '\0';
    return text;
}

Board *BoardOf(int32_t handle) {
    const uint32_t h = static_cast<uint32_t>(handle);
    if (h == kEvkHandle)
        return &boards[0];
    if (h >= kUsbHandleBase && h < kUsbHandleBase + 3)
        return &boards[1 + h - kUsbHandleBase];
    return nullptr;
}

// The slot's offset in the command block, or kBlockSize when `address` is outside it.
uint32_t SlotOf(uint32_t address) {
    for (const uint32_t base : kFamilyBases)
        if (address >= base && address - base < kBlockSize)
            return address - base;
    return kBlockSize;
}

uint8_t *RamByte(Board &board, uint32_t address, bool create) {
    for (uint32_t i = 0; i < board.ramUsed; ++i)
        if (board.ram[i].address == address)
            return &board.ram[i].value;
    if (!create || board.ramUsed == sizeof board.ram / sizeof board.ram[0])
        return nullptr;
    board.ram[board.ramUsed] = {address, 0};
    return &board.ram[board.ramUsed++].value;
}

uint8_t ReadByte(Board &board, uint32_t address, uint32_t countValue) {
    const uint32_t slot = SlotOf(address);
    if (slot == kStartSlot) {
        if (board.busyReads == 0)
            return 0;
        --board.busyReads;
        return 1;
    }
    if (slot == kRssiSlot)
        return kRssi;
    if (slot >= kCountSlot && slot < kCountSlot + 4)
        return static_cast<uint8_t>(countValue >> (8 * (slot - kCountSlot)));
    if (address == 0)
        return kBoardAnswer;
    const uint8_t *stored = RamByte(board, address, false);
    return stored != nullptr ? *stored : 0;
}

// The firmware takes a start at once and clears the slot once it is done with it.
void WriteByte(Board &board, uint32_t address, uint8_t value) {
    if (SlotOf(address) == kStartSlot) {
        if (value == 1) {
            board.busyReads = kBusyReads;
            const uint8_t *command = RamByte(board, address - kStartSlot + kCommandSlot, false);
            board.counting = command != nullptr && *command == kRxTestCode;
            board.countReads = 0;
        }
        return;
    }
    if (uint8_t *stored = RamByte(board, address, true))
        *stored = value;
}

// The RX count a read of the count slot sees now; each such read moves it on.
uint32_t NextCount(Board &board, uint32_t address, uint32_t length) {
    const uint32_t slot = SlotOf(address);
    if (!board.counting || slot > kCountSlot || slot + length <= kCountSlot)
        return 0;
    const uint32_t last = sizeof kCounts / sizeof kCounts[0] - 1;
    return kCounts[board.countReads < last ? board.countReads++ : last];
}

// The flash bytes from `address` on when all `length` of them lie in the sector.
uint8_t *FlashSpan(Board *board, uint32_t address, uint32_t length) {
    if (board == nullptr || DutSilent() || address < kFlashSector ||
        address - kFlashSector > kFlashSize || length > kFlashSize - (address - kFlashSector))
        return nullptr;
    return &board->flash[address - kFlashSector];
}

uint8_t *Register(uint32_t address, bool create) {
    for (uint32_t i = 0; i < registersUsed; ++i)
        if (registers[i].address == address)
            return &registers[i].value;
    if (!create || registersUsed == sizeof registers / sizeof registers[0])
        return nullptr;
    registers[registersUsed] = {address, 0};
    return &registers[registersUsed++].value;
}

[[noreturn]] void Trap(int ordinal) {
    Log("TRAP ordinal %d\n", ordinal);
    std::abort();
}

} // namespace

extern "C" {

int32_t CONVENTION OpenAdapter(int32_t index) {
    const int32_t handle = NoAdapter() || static_cast<uint32_t>(index) != 0xFFFF
                               ? 0
                               : static_cast<int32_t>(kEvkHandle);
    Log("OpenAdapter(0x%X) = 0x%X\n", static_cast<unsigned>(index), static_cast<unsigned>(handle));
    return handle;
}

int32_t CONVENTION OpenUsbTarget(int32_t index) {
    const uint32_t i = static_cast<uint32_t>(index);
    uint32_t handle = 0;
    if (!NoAdapter() && (i == 0xFFFF || i <= 1))
        handle = kUsbHandleBase + (i == 0xFFFF ? 0 : i + 1);
    Log("OpenUsbTarget(0x%X) = 0x%X\n", i, handle);
    return static_cast<int32_t>(handle);
}

int32_t CONVENTION ReadMemory(int32_t handle, int32_t address, int32_t length, uint8_t *buffer) {
    Board *board = BoardOf(handle);
    const uint32_t a = static_cast<uint32_t>(address);
    const uint32_t n = static_cast<uint32_t>(length);
    const bool delivers = board != nullptr && !DutSilent() && n <= 4;
    if (delivers) {
        const uint32_t count = NextCount(*board, a, n);
        for (uint32_t i = 0; i < n; ++i)
            buffer[i] = ReadByte(*board, a + i, count);
    }
    Log("ReadMemory(0x%X, 0x%X, %u, -> %s) = %d\n", static_cast<unsigned>(handle), a, n,
        Bytes(buffer, n, delivers), delivers ? 1 : 0);
    return delivers ? 1 : 0;
}

int32_t CONVENTION WriteMemory(int32_t handle, int32_t address, int32_t length,
                               const uint8_t *buffer) {
    Board *board = BoardOf(handle);
    const uint32_t a = static_cast<uint32_t>(address);
    const uint32_t n = static_cast<uint32_t>(length);
    const bool takes = board != nullptr && !DutSilent() && n <= 4;
    for (uint32_t i = 0; takes && i < n; ++i)
        WriteByte(*board, a + i, buffer[i]);
    Log("WriteMemory(0x%X, 0x%X, %u, %s) = %d\n", static_cast<unsigned>(handle), a, n,
        Bytes(buffer, n, true), takes ? 1 : 0);
    return takes ? 1 : 0;
}

int32_t CONVENTION EraseFlashSector(int32_t handle, int32_t address) {
    Board *board = BoardOf(handle);
    const uint32_t a = static_cast<uint32_t>(address);
    const bool erases = FlashSpan(board, a, 1) != nullptr;
    if (erases)
        std::memset(board->flash, 0xFF, sizeof board->flash);
    Log("EraseFlashSector(0x%X, 0x%X) = %d\n", static_cast<unsigned>(handle), a, erases ? 1 : 0);
    return erases ? 1 : 0;
}

int32_t CONVENTION ReadFlash(int32_t handle, int32_t address, uint8_t *buffer, int32_t length) {
    const uint32_t a = static_cast<uint32_t>(address);
    const uint32_t n = static_cast<uint32_t>(length);
    const uint8_t *span = FlashSpan(BoardOf(handle), a, n);
    if (span != nullptr)
        std::memcpy(buffer, span, n);
    Log("ReadFlash(0x%X, 0x%X, -> %s, %u) = %d\n", static_cast<unsigned>(handle), a,
        Bytes(buffer, n, span != nullptr), n, span != nullptr ? 1 : 0);
    return span != nullptr ? 1 : 0;
}

int32_t CONVENTION WriteFlash(int32_t handle, int32_t address, const uint8_t *buffer,
                              int32_t length) {
    const uint32_t a = static_cast<uint32_t>(address);
    const uint32_t n = static_cast<uint32_t>(length);
    uint8_t *span = FlashSpan(BoardOf(handle), a, n);
    for (uint32_t i = 0; span != nullptr && i < n; ++i)
        span[i] &= buffer[i]; // NOR: programming only clears bits
    Log("WriteFlash(0x%X, 0x%X, %s, %u) = %d\n", static_cast<unsigned>(handle), a,
        Bytes(buffer, n, true), n, span != nullptr ? 1 : 0);
    return span != nullptr ? 1 : 0;
}

int32_t CONVENTION WriteRegister(int32_t handle, int32_t address, const uint8_t *buffer,
                                 int32_t length, int32_t space) {
    const uint32_t a = static_cast<uint32_t>(address);
    const bool takes = BoardOf(handle) != nullptr && length == 1;
    if (takes)
        if (uint8_t *stored = Register(a, true))
            *stored = buffer[0];
    Log("WriteRegister(0x%X, 0x%X, %s, %d, %d) = %d\n", static_cast<unsigned>(handle), a,
        Bytes(buffer, static_cast<uint32_t>(length), true), length, space, takes ? 1 : 0);
    return takes ? 1 : 0;
}

int32_t CONVENTION ReadRegister(int32_t handle, int32_t address, uint8_t *buffer, int32_t length,
                                int32_t space) {
    const uint32_t a = static_cast<uint32_t>(address);
    const uint8_t *stored = Register(a, false);
    const bool delivers = BoardOf(handle) != nullptr && !DutSilent() && length == 1 && stored;
    if (delivers)
        buffer[0] = *stored;
    Log("ReadRegister(0x%X, 0x%X, -> %s, %d, %d) = %d\n", static_cast<unsigned>(handle), a,
        Bytes(buffer, static_cast<uint32_t>(length), delivers), length, space, delivers ? 1 : 0);
    return delivers ? 1 : 0;
}

int32_t CONVENTION SwireCommand(int32_t handle, int32_t address, int32_t count, int32_t command,
                                int32_t reserved1, int32_t reserved2) {
    const bool takes = BoardOf(handle) != nullptr;
    Log("SwireCommand(0x%X, 0x%X, %d, 0x%X, %d, %d) = %d\n", static_cast<unsigned>(handle),
        static_cast<unsigned>(address), count, static_cast<unsigned>(command), reserved1, reserved2,
        takes ? 1 : 0);
    return takes ? 1 : 0;
}

int32_t CONVENTION SetSwireMode(int32_t mode) {
    Log("SetSwireMode(%d) = 1\n", mode);
    return 1;
}

int32_t CONVENTION PrepareRead(int32_t handle) {
    const bool takes = BoardOf(handle) != nullptr;
    Log("PrepareRead(0x%X) = %d\n", static_cast<unsigned>(handle), takes ? 1 : 0);
    return takes ? 1 : 0;
}

// The build generates the list of traps and exports for each variant of the library.
#define STANDIN_TRAP(n)                                                                            \
    int32_t CONVENTION Trap##n() {                                                                 \
        Trap(n);                                                                                   \
    }
#ifdef _WIN32
#define STANDIN_EXPORT(n, name) // the module-definition file exports by ordinal
#else
#define STANDIN_EXPORT(n, name)                                                                    \
    extern __typeof__(name) ordinal_##n __attribute__((alias(#name), visibility("default")));
#endif
#include "StandinExports.inc"

} // extern "C"
