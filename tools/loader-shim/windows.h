#pragma once
// The few Windows loader calls the adapter binding makes, over dlopen and dlsym, so that the
// binding builds and runs unchanged on Linux: for its tests, and for 32-bit x86 where no
// 32-bit Windows can run here. An ordinal N is the library's symbol "ordinal_N".

#include <cstdint>

using BOOL = int;
using WORD = uint16_t;
using DWORD = uint32_t;
using LPCSTR = const char *;
using HMODULE = void *;
using FARPROC = int (*)();

#define WINAPI
#define MAX_PATH 260
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))

// Error codes as the Windows loader gives them.
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

HMODULE LoadLibraryExW(const wchar_t *path, void *reserved, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
DWORD GetLastError();
DWORD GetModuleFileNameW(HMODULE module, wchar_t *path, DWORD size);
