#pragma once
// The adapter seen when the adapter library is present but cannot be used: no EVK and no USB
// target is ever found, so every command ends as it does with nothing attached, and nothing
// is simulated in its place.

#include "link/AdapterLibrary.h"

namespace kestran::link::dll {

class NoAdapter final : public AdapterLibrary {
public:
    Handle OpenAdapter(uint32_t) override { return 0; }
    Handle OpenUsbTarget(uint32_t) override { return 0; }
    int32_t ReadMemory(Handle, uint32_t, uint32_t, uint8_t *) override { return 0; }
    int32_t WriteMemory(Handle, uint32_t, uint32_t, const uint8_t *) override { return 0; }
    int32_t EraseFlashSector(Handle, uint32_t) override { return 0; }
    int32_t ReadFlash(Handle, uint32_t, uint8_t *, uint32_t) override { return 0; }
    int32_t WriteFlash(Handle, uint32_t, const uint8_t *, uint32_t) override { return 0; }
    int32_t WriteRegister(Handle, uint32_t, const uint8_t *, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t ReadRegister(Handle, uint32_t, uint8_t *, uint32_t, uint32_t) override { return 0; }
    int32_t SwireCommand(Handle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t SetSwireMode(uint32_t) override { return 0; }
    int32_t PrepareRead(Handle) override { return 0; }
};

} // namespace kestran::link::dll
