#pragma once
// Calls into the adapter library on 32-bit x86 whichever calling convention it was built with.
// Both __stdcall (the callee pops the arguments) and __cdecl (the caller does) take the
// arguments on the stack right to left, return in EAX and keep EBP; the thunk keeps its stack
// pointer in EBP and restores it after the call, so it is right either way and nothing needs
// to be configured. Register conventions such as __fastcall are not covered.

#include <cstdint>

#if defined(__i386__)
namespace kestran::link::dll {

// Calls `entry` with `count` 32-bit arguments, `words[0]` first, and returns its EAX.
extern "C" int32_t CallRestoringStack(const void *entry, const uint32_t *words,
                                      uint32_t count) __asm__("kestran_call_restoring_stack");

} // namespace kestran::link::dll
#endif
