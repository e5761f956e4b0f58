/*
 * Loads the adapter library, finds its twelve operations by ordinal, and forwards each adapter
 * call to it. Load either resolves all the entries or frees the module and returns a reason, so an
 * existing object has no missing entry. The methods share Entries::CallIf, which refuses calls
 * without a handle or buffer, records that for LastCallFailed, and passes the rest to Invoke. At
 * the end, the executable's folder and an environment variable are fed into ChooseAdapter, with
 * Load as its loader.
 */
#include "link/dll/DllAdapterLibrary.h"

#include "link/dll/CallThunk.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kestran::link::dll {

namespace {

// The twelve operations, in the order of `kOperations`.
enum Operation : size_t {
    kSwireCommand,
    kOpenAdapter,
    kReadRegister,
    kWriteRegister,
    kPrepareRead,
    kEraseFlashSector,
    kReadFlash,
    kWriteFlash,
    kOpenUsbTarget,
    kReadMemory,
    kSetSwireMode,
    kWriteMemory,
    // Twelve, by counting from 0; it sizes both the table below and the array of resolved entries.
    kOperationCount,
};

// The lookup uses the ordinal alone; the name serves only the message about a missing entry.
struct OperationEntry {
    WORD ordinal;
    const char *name;
};

// A row's position must equal its enumerator: kReadFlash is 6, and row 6 holds ordinal 27. A
// swapped pair would still compile and load, but call the wrong operation.
constexpr std::array<OperationEntry, kOperationCount> kOperations{{
    {1, "SwireCommand"},
    {2, "OpenAdapter"},
    {4, "ReadRegister"},
    {12, "WriteRegister"},
    {24, "PrepareRead"},
    {25, "EraseFlashSector"},
    {27, "ReadFlash"},
    {31, "WriteFlash"},
    {33, "OpenUsbTarget"},
    {44, "ReadMemory"},
    {45, "SetSwireMode"},
    {48, "WriteMemory"},
}};

// The library takes and returns 32-bit ints; addresses such as 0xC0000007 pass as their
// bit pattern.
int32_t Int(uint32_t value) {
    // 0xC0000007, for example, passes as -1073741817, the same 32 bits.
    return static_cast<int32_t>(value);
}

#if defined(__i386__)
// Undoes Int for the thunk, which takes unsigned words: -1073741817 becomes 0xC0000007 again.
uint32_t Word(int32_t value) {
    return static_cast<uint32_t>(value);
}

// Pointers have 32 bits on this processor, so the address fits one word.
uint32_t Word(const uint8_t *buffer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
}
#endif

// One call of a library entry with the arguments in the library's order.
template <typename... Args> int32_t Invoke(FARPROC entry, Args... args) {
#if defined(__i386__)
    // The library's calling convention is not known: the thunk is right for either.
    const uint32_t words[] = {Word(args)...};
    // The words array keeps the order of the arguments, which the thunk needs with the first one
    // at the lowest address.
    return CallRestoringStack(reinterpret_cast<const void *>(entry), words, sizeof...(Args));
#else
    // x86-64 has one calling convention. Through void(*)(), the one function pointer type
    // every other converts to cleanly.
    using Function = int32_t(WINAPI *)(Args...);
    // The function type is built from the argument types alone, so each argument must already have
    // the exact type the library expects; Int sees to that for the numbers.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry))(args...);
#endif
}

std::string LoaderErrorText(DWORD code) {
    std::string text = std::string(kLibraryFileName) + " could not be loaded: the loader's error " +
                       std::to_string(code);
    // A code without a case, such as 5, is reported by its number alone.
    switch (code) {
    case 126:
        return text + " (a library it needs is missing)";
    case 193:
        return text + " (not a library this program can load)";
    case 1114:
        return text + " (its initialisation failed)";
    default:
        return text;
    }
}

} // namespace

// The module and the entries found in it. It has no destructor that frees the module, so Load does
// that on failure and DllAdapterLibrary's destructor does it later.
struct DllAdapterLibrary::Entries {
    HMODULE module = nullptr;

    // A call with an empty handle or no buffer never reaches the library: it did not act.
    // What the library returns says nothing that is known, so a call it took has not failed.
    template <typename... Args> int32_t CallIf(bool reaches, Operation operation, Args... args) {
        // Set anew on each call, so a refused call is forgotten as soon as another one goes
        // through. A refused call returns 0, which only this flag can tell from a 0 the library
        // returned.
        lastCallFailed = !reaches;
        return reaches ? Invoke(procs[operation], args...) : 0;
    }

    std::array<FARPROC, kOperationCount> procs{};
    bool lastCallFailed = false;
};

LoadResult DllAdapterLibrary::Load(const std::filesystem::path &path) {
    // A full path, so the search path is never consulted; the library's own dependencies
    // are looked for beside it.
    const HMODULE module =
        LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // GetLastError is read straight away, before another system call can replace the loader's
    // code.
    if (module == nullptr)
        return {nullptr, LoaderErrorText(GetLastError())};
    auto entries = std::make_unique<Entries>();
    entries->module = module;
    for (size_t i = 0; i < kOperationCount; ++i) {
        // MAKEINTRESOURCEA passes the number in place of a name pointer, which GetProcAddress
        // takes as an ordinal.
        entries->procs[i] = GetProcAddress(module, MAKEINTRESOURCEA(kOperations[i].ordinal));
        if (entries->procs[i] == nullptr) {
            // No DllAdapterLibrary exists yet to free the module, so it must happen here. The
            // first missing ordinal ends the search and is the one reported.
            FreeLibrary(module);
            return {nullptr, std::string(kLibraryFileName) + " has no operation at ordinal " +
                                 std::to_string(kOperations[i].ordinal) + " (" +
                                 kOperations[i].name + ")"};
        }
    }
    // From here on the new object owns the module and frees it when destroyed.
    return {std::unique_ptr<DllAdapterLibrary>(new DllAdapterLibrary(std::move(entries))), {}};
}

DllAdapterLibrary::DllAdapterLibrary(std::unique_ptr<Entries> entries)
    : entries_(std::move(entries)) {}

DllAdapterLibrary::~DllAdapterLibrary() {
    // Unmaps the code that the stored entries point to, so no call may be running or follow.
    FreeLibrary(entries_->module);
}

Handle DllAdapterLibrary::OpenAdapter(uint32_t index) {
    // There is no handle to check yet, so the call goes through whatever the index. LastCallFailed
    // is then false even if the library returns 0; callers must test the handle itself.
    return static_cast<Handle>(entries_->CallIf(true, kOpenAdapter, Int(index)));
}

Handle DllAdapterLibrary::OpenUsbTarget(uint32_t index) {
    return static_cast<Handle>(entries_->CallIf(true, kOpenUsbTarget, Int(index)));
}

int32_t DllAdapterLibrary::ReadMemory(Handle handle, uint32_t address, uint32_t length,
                                      uint8_t *buffer) {
    // The memory operations take the length before the buffer, while the flash and register
    // operations take the buffer first. The arguments are passed on by position, so each method
    // must keep its own order.
    return entries_->CallIf(handle != 0 && buffer != nullptr, kReadMemory, Int(handle),
                            Int(address), Int(length), buffer);
}

int32_t DllAdapterLibrary::WriteMemory(Handle handle, uint32_t address, uint32_t length,
                                       const uint8_t *buffer) {
    return entries_->CallIf(handle != 0 && buffer != nullptr, kWriteMemory, Int(handle),
                            Int(address), Int(length), buffer);
}

int32_t DllAdapterLibrary::EraseFlashSector(Handle handle, uint32_t address) {
    // Only the handle is checked, as there is no buffer; address 0 is passed on like any other.
    return entries_->CallIf(handle != 0, kEraseFlashSector, Int(handle), Int(address));
}

int32_t DllAdapterLibrary::ReadFlash(Handle handle, uint32_t address, uint8_t *buffer,
                                     uint32_t length) {
    return entries_->CallIf(handle != 0 && buffer != nullptr, kReadFlash, Int(handle), Int(address),
                            buffer, Int(length));
}

int32_t DllAdapterLibrary::WriteFlash(Handle handle, uint32_t address, const uint8_t *buffer,
                                      uint32_t length) {
    return entries_->CallIf(handle != 0 && buffer != nullptr, kWriteFlash, Int(handle),
                            Int(address), buffer, Int(length));
}

int32_t DllAdapterLibrary::WriteRegister(Handle handle, uint32_t address, const uint8_t *buffer,
                                         uint32_t length, uint32_t space) {
    // A refused write returns 0 without reaching the library. The length and the space are not
    // checked here.
    return entries_->CallIf(handle != 0 && buffer != nullptr, kWriteRegister, Int(handle),
                            Int(address), buffer, Int(length), Int(space));
}

int32_t DllAdapterLibrary::ReadRegister(Handle handle, uint32_t address, uint8_t *buffer,
                                        uint32_t length, uint32_t space) {
    // When the call is refused, the caller's buffer keeps its content, so a reader must preset it
    // or ask LastCallFailed.
    return entries_->CallIf(handle != 0 && buffer != nullptr, kReadRegister, Int(handle),
                            Int(address), buffer, Int(length), Int(space));
}

int32_t DllAdapterLibrary::SwireCommand(Handle handle, uint32_t address, uint32_t count,
                                        uint32_t command, uint32_t reserved1, uint32_t reserved2) {
    // Address 0 is accepted, and LinkCheck relies on that for two of its three commands per probe.
    return entries_->CallIf(handle != 0, kSwireCommand, Int(handle), Int(address), Int(count),
                            Int(command), Int(reserved1), Int(reserved2));
}

int32_t DllAdapterLibrary::SetSwireMode(uint32_t mode) {
    // Takes no handle, so the mode is not tied to one here, and the call is passed on whatever the
    // mode.
    return entries_->CallIf(true, kSetSwireMode, Int(mode));
}

bool DllAdapterLibrary::LastCallFailed() const {
    // Tells only whether the latest call was held back here, not whether the library succeeded
    // with it.
    return entries_->lastCallFailed;
}

int32_t DllAdapterLibrary::PrepareRead(Handle handle) {
    return entries_->CallIf(handle != 0, kPrepareRead, Int(handle));
}

std::filesystem::path ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        // Returns the length without the terminator if the path fits, or the full buffer size if
        // it was cut off. A length below the size therefore proves that the path is complete.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return {};
        if (length < size) {
            path.resize(length);
            break;
        }
        // The size doubles from 260 up to 33280, the first value past this limit; a path cut off
        // even there gives up. The empty result makes ChooseAdapter report that the folder cannot
        // be told.
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

AdapterChoice ChooseAdapterBesideExecutable() {
    const char *bridge = std::getenv(kBridgeAlwaysVariable);
    // Only the exact text "1" asks for the bridge; an unset variable, an empty one or "true"
    // leaves the library in this program if it fits.
    return ChooseAdapter(ExecutableFolder(), ThisProgram(), &DllAdapterLibrary::Load,
                         bridge != nullptr && std::string_view(bridge) == "1"
                             ? LibraryProcess::Bridge
                             : LibraryProcess::ThisProgram);
}

} // namespace kestran::link::dll
