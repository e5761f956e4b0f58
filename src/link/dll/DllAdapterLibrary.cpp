#include "link/dll/DllAdapterLibrary.h"

#include <windows.h>

#include <string>

namespace kestran::link::dll {

namespace {

// The library takes and returns 32-bit ints; addresses such as 0xC0000007 pass as their
// bit pattern.
int32_t Int(uint32_t value) {
    return static_cast<int32_t>(value);
}

using OneIntFn = int32_t(WINAPI *)(int32_t);
using MemoryReadFn = int32_t(WINAPI *)(int32_t handle, int32_t address, int32_t length,
                                       uint8_t *buffer);
using MemoryWriteFn = int32_t(WINAPI *)(int32_t handle, int32_t address, int32_t length,
                                        const uint8_t *buffer);
using EraseFn = int32_t(WINAPI *)(int32_t handle, int32_t address);
using FlashReadFn = int32_t(WINAPI *)(int32_t handle, int32_t address, uint8_t *buffer,
                                      int32_t length);
using FlashWriteFn = int32_t(WINAPI *)(int32_t handle, int32_t address, const uint8_t *buffer,
                                       int32_t length);
using RegisterWriteFn = int32_t(WINAPI *)(int32_t handle, int32_t address, const uint8_t *buffer,
                                          int32_t length, int32_t space);
using RegisterReadFn = int32_t(WINAPI *)(int32_t handle, int32_t address, uint8_t *buffer,
                                         int32_t length, int32_t space);
using SwireCommandFn = int32_t(WINAPI *)(int32_t handle, int32_t address, int32_t count,
                                         int32_t command, int32_t reserved1, int32_t reserved2);

// The folder of the running executable, with its trailing separator; empty on failure.
std::wstring ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return {};
        if (length < size) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring{} : path.substr(0, separator + 1);
}

template <typename Fn> bool Bind(HMODULE module, WORD ordinal, Fn &entry) {
    const FARPROC proc = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    // Through void(*)(), the one function pointer type every other converts to cleanly.
    entry = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
    return proc != nullptr;
}

} // namespace

struct DllAdapterLibrary::Entries {
    HMODULE module = nullptr;
    OneIntFn openAdapter = nullptr;
    OneIntFn openUsbTarget = nullptr;
    MemoryReadFn readMemory = nullptr;
    MemoryWriteFn writeMemory = nullptr;
    EraseFn eraseFlashSector = nullptr;
    FlashReadFn readFlash = nullptr;
    FlashWriteFn writeFlash = nullptr;
    RegisterWriteFn writeRegister = nullptr;
    RegisterReadFn readRegister = nullptr;
    SwireCommandFn swireCommand = nullptr;
    OneIntFn setSwireMode = nullptr;
    OneIntFn prepareRead = nullptr;

    bool BindAll() {
        return Bind(module, 2, openAdapter) && Bind(module, 33, openUsbTarget) &&
               Bind(module, 44, readMemory) && Bind(module, 48, writeMemory) &&
               Bind(module, 25, eraseFlashSector) && Bind(module, 27, readFlash) &&
               Bind(module, 31, writeFlash) && Bind(module, 12, writeRegister) &&
               Bind(module, 4, readRegister) && Bind(module, 1, swireCommand) &&
               Bind(module, 45, setSwireMode) && Bind(module, 24, prepareRead);
    }
};

std::unique_ptr<DllAdapterLibrary> DllAdapterLibrary::Load() {
    const std::wstring folder = ExecutableFolder();
    if (folder.empty())
        return nullptr;
    // A full path, so the search path is never consulted; the library's own dependencies
    // are looked for beside it.
    const std::wstring path = folder + kFileName;
    auto entries = std::make_unique<Entries>();
    entries->module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (entries->module == nullptr)
        return nullptr;
    if (!entries->BindAll()) {
        FreeLibrary(entries->module);
        return nullptr;
    }
    return std::unique_ptr<DllAdapterLibrary>(new DllAdapterLibrary(std::move(entries)));
}

DllAdapterLibrary::DllAdapterLibrary(std::unique_ptr<Entries> entries)
    : entries_(std::move(entries)) {}

DllAdapterLibrary::~DllAdapterLibrary() {
    FreeLibrary(entries_->module);
}

Handle DllAdapterLibrary::OpenAdapter(uint32_t index) {
    return static_cast<Handle>(entries_->openAdapter(Int(index)));
}

Handle DllAdapterLibrary::OpenUsbTarget(uint32_t index) {
    return static_cast<Handle>(entries_->openUsbTarget(Int(index)));
}

int32_t DllAdapterLibrary::ReadMemory(Handle handle, uint32_t address, uint32_t length,
                                      uint8_t *buffer) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->readMemory(Int(handle), Int(address), Int(length), buffer);
}

int32_t DllAdapterLibrary::WriteMemory(Handle handle, uint32_t address, uint32_t length,
                                       const uint8_t *buffer) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->writeMemory(Int(handle), Int(address), Int(length), buffer);
}

int32_t DllAdapterLibrary::EraseFlashSector(Handle handle, uint32_t address) {
    if (handle == 0)
        return 0;
    return entries_->eraseFlashSector(Int(handle), Int(address));
}

int32_t DllAdapterLibrary::ReadFlash(Handle handle, uint32_t address, uint8_t *buffer,
                                     uint32_t length) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->readFlash(Int(handle), Int(address), buffer, Int(length));
}

int32_t DllAdapterLibrary::WriteFlash(Handle handle, uint32_t address, const uint8_t *buffer,
                                      uint32_t length) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->writeFlash(Int(handle), Int(address), buffer, Int(length));
}

int32_t DllAdapterLibrary::WriteRegister(Handle handle, uint32_t address, const uint8_t *buffer,
                                         uint32_t length, uint32_t space) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->writeRegister(Int(handle), Int(address), buffer, Int(length), Int(space));
}

int32_t DllAdapterLibrary::ReadRegister(Handle handle, uint32_t address, uint8_t *buffer,
                                        uint32_t length, uint32_t space) {
    if (handle == 0 || buffer == nullptr)
        return 0;
    return entries_->readRegister(Int(handle), Int(address), buffer, Int(length), Int(space));
}

int32_t DllAdapterLibrary::SwireCommand(Handle handle, uint32_t address, uint32_t count,
                                        uint32_t command, uint32_t reserved1, uint32_t reserved2) {
    if (handle == 0)
        return 0;
    return entries_->swireCommand(Int(handle), Int(address), Int(count), Int(command),
                                  Int(reserved1), Int(reserved2));
}

int32_t DllAdapterLibrary::SetSwireMode(uint32_t mode) {
    return entries_->setSwireMode(Int(mode));
}

int32_t DllAdapterLibrary::PrepareRead(Handle handle) {
    if (handle == 0)
        return 0;
    return entries_->prepareRead(Int(handle));
}

} // namespace kestran::link::dll
