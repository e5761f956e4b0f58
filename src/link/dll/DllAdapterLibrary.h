#pragma once
// The vendor's adapter library, QV_USB2.15.DLL, bound by ordinal. Built where the Windows
// loader is (or the loader shim that stands in for it on Linux). Calls with handle 0 (or no
// buffer) never reach the library: they do nothing, deliver nothing and have failed.

#include "link/AdapterLibrary.h"
#include "link/dll/AdapterChoice.h"

#include <filesystem>
#include <memory>

namespace kestran::link::dll {

class DllAdapterLibrary final : public AdapterLibrary {
public:
    // The library at `path` with all twelve operations bound, or the loader's error code, or
    // the first ordinal it lacks.
    static LoadResult Load(const std::filesystem::path &path);
    ~DllAdapterLibrary() override;

    Handle OpenAdapter(uint32_t index) override;
    Handle OpenUsbTarget(uint32_t index) override;
    int32_t ReadMemory(Handle handle, uint32_t address, uint32_t length, uint8_t *buffer) override;
    int32_t WriteMemory(Handle handle, uint32_t address, uint32_t length,
                        const uint8_t *buffer) override;
    int32_t EraseFlashSector(Handle handle, uint32_t address) override;
    int32_t ReadFlash(Handle handle, uint32_t address, uint8_t *buffer, uint32_t length) override;
    int32_t WriteFlash(Handle handle, uint32_t address, const uint8_t *buffer,
                       uint32_t length) override;
    int32_t WriteRegister(Handle handle, uint32_t address, const uint8_t *buffer, uint32_t length,
                          uint32_t space) override;
    int32_t ReadRegister(Handle handle, uint32_t address, uint8_t *buffer, uint32_t length,
                         uint32_t space) override;
    int32_t SwireCommand(Handle handle, uint32_t address, uint32_t count, uint32_t command,
                         uint32_t reserved1, uint32_t reserved2) override;
    int32_t SetSwireMode(uint32_t mode) override;
    int32_t PrepareRead(Handle handle) override;
    // Only the calls never passed on (handle 0, no buffer) are known not to have acted.
    bool LastCallFailed() const override;

private:
    struct Entries; // the module and its twelve entry points
    explicit DllAdapterLibrary(std::unique_ptr<Entries> entries);
    std::unique_ptr<Entries> entries_;
};

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Set to 1, the library runs in the bridge of its bitness also when this program could load it.
inline constexpr const char *kBridgeAlwaysVariable = "KESTRAN_ADAPTER_BRIDGE";

// ChooseAdapter for this program, with the library beside its executable.
AdapterChoice ChooseAdapterBesideExecutable();

} // namespace kestran::link::dll
