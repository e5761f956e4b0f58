#pragma once
// The adapter library: the twelve operations through which every byte reaches the EVK,
// the DUT or a USB-attached board. Implemented by the simulated bench and, on Windows,
// by the binding of the vendor's library.
//
// Contract for implementations:
// - Handles, addresses and lengths are 32-bit. Addresses are bit patterns: 0xC0000007 is
//   passed as is. A handle of 0 means "none": such a call does nothing and delivers nothing.
// - A read that fails delivers nothing: the caller's buffer keeps what it held, so callers
//   preset their buffers to a value that shows the failure.
// - Results other than the two open handles are not examined by any caller; they are
//   returned only for tracing. Whether a call acted is told by LastCallFailed() instead,
//   asked right after the call: true only where the implementation knows that it did not
//   (no board at the handle, a board that does not answer, a read that delivered nothing, a
//   bridge to the library that is lost). The vendor's library documents no results, so its
//   binding tells only of the calls it never passed on.
// - Memory operations take the length before the buffer; flash and register operations
//   take it after, as the library does.
// - Calls come from one thread, one at a time.

#include <cstdint>

namespace kestran::link {

using Handle = uint32_t;

inline constexpr uint32_t kAdapterIndex = 0xFFFF; // the EVK, and the ID-burning board
inline constexpr uint32_t kPerTxIndex = 0;
inline constexpr uint32_t kPerRxIndex = 1;

class AdapterLibrary {
public:
    virtual ~AdapterLibrary() = default;

    // The EVK; 0 when none is attached. Opened anew by every command, never closed.
    virtual Handle OpenAdapter(uint32_t index) = 0;
    // A USB-attached board: 0xFFFF (ID burning), 0 (PER TX), 1 (PER RX); 0 when absent.
    virtual Handle OpenUsbTarget(uint32_t index) = 0;

    // DUT memory from `address` upwards; length 1, 2 or 4.
    virtual int32_t ReadMemory(Handle handle, uint32_t address, uint32_t length,
                               uint8_t *buffer) = 0;
    virtual int32_t WriteMemory(Handle handle, uint32_t address, uint32_t length,
                                const uint8_t *buffer) = 0;

    // Erases the 4 KiB flash sector holding `address`.
    virtual int32_t EraseFlashSector(Handle handle, uint32_t address) = 0;
    virtual int32_t ReadFlash(Handle handle, uint32_t address, uint8_t *buffer,
                              uint32_t length) = 0;
    virtual int32_t WriteFlash(Handle handle, uint32_t address, const uint8_t *buffer,
                               uint32_t length) = 0;

    // Adapter and bus registers, used by the link check only. Space 1 or 4.
    virtual int32_t WriteRegister(Handle handle, uint32_t address, const uint8_t *buffer,
                                  uint32_t length, uint32_t space) = 0;
    virtual int32_t ReadRegister(Handle handle, uint32_t address, uint8_t *buffer, uint32_t length,
                                 uint32_t space) = 0;
    // One single-wire bus command: address, count (1), command word (0xF00 or 0x700), 0, 0.
    virtual int32_t SwireCommand(Handle handle, uint32_t address, uint32_t count, uint32_t command,
                                 uint32_t reserved1, uint32_t reserved2) = 0;
    // Bus mode (3, 5 or 6) for all later memory accesses; acts on the whole library.
    virtual int32_t SetSwireMode(uint32_t mode) = 0;
    // Called right before a polling or probing ReadMemory.
    virtual int32_t PrepareRead(Handle handle) = 0;

    // Whether the last call is known not to have acted; false where that cannot be told.
    virtual bool LastCallFailed() const { return false; }
};

} // namespace kestran::link
