/*
 * Maps Windows module loading onto the Linux dynamic linker. A failed load or symbol lookup leaves
 * a Windows error code in a per-thread variable for GetLastError(); success does not reset it, so
 * read it only after a failure.
 */
#include <windows.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

thread_local DWORD lastError = 0;

// An ordinal travels as a pointer value of at most 16 bits, so it must not be dereferenced as a
// string.
bool IsOrdinal(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

} // namespace

HMODULE LoadLibraryExW(const wchar_t *path, void *, DWORD) {
    const std::filesystem::path file(path);
    HMODULE module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // The error_code overload keeps exists() from throwing.
        std::error_code error;
        lastError =
            std::filesystem::exists(file, error) ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND;
    }
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    const std::string symbol =
        IsOrdinal(name) ? "ordinal_" + std::to_string(reinterpret_cast<uintptr_t>(name)) : name;
    void *address = dlsym(module, symbol.c_str());
    if (address == nullptr)
        lastError = ERROR_PROC_NOT_FOUND;
    FARPROC entry = nullptr;
    static_assert(sizeof entry == sizeof address);
    // Copies the bits because dlsym yields an object pointer, not a function pointer.
    std::memcpy(&entry, &address, sizeof entry);
    return entry;
}

// dlclose gives 0 on success, BOOL nonzero.
BOOL FreeLibrary(HMODULE module) {
    return dlclose(module) == 0;
}

DWORD GetLastError() {
    return lastError;
}

// Ignores the module: the path is the running executable's.
DWORD GetModuleFileNameW(HMODULE, wchar_t *path, DWORD size) {
    std::error_code error;
    const std::wstring self = std::filesystem::read_symlink("/proc/self/exe", error).wstring();
    if (error || size == 0)
        return 0;
    // As Windows does: truncated to the buffer, and the full size returned when it did not fit.
    const size_t copied = std::min<size_t>(self.size(), size - 1);
    std::wmemcpy(path, self.data(), copied);
    path[copied] = L'\0';
    return self.size() < size ? static_cast<DWORD>(self.size()) : size;
}
