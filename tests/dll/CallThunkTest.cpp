// 32-bit x86 only: the thunk against functions of both stack conventions.

#include "link/dll/CallThunk.h"

#include <gtest/gtest.h>

#if defined(__i386__)
namespace kestran::link::dll {
namespace {

// Each argument becomes one decimal digit, so an argument out of place shows.
extern "C" __attribute__((noinline, stdcall)) int32_t StdcallDigits(int32_t a, int32_t b,
                                                                    int32_t c, int32_t d,
                                                                    int32_t e, int32_t f) {
    return ((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f;
}

extern "C" __attribute__((noinline, cdecl)) int32_t CdeclDigits(int32_t a, int32_t b, int32_t c,
                                                                int32_t d, int32_t e, int32_t f) {
    return ((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f;
}

using CdeclSix = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

struct Measured {
    int32_t result;
    int32_t stackDrift; // bytes the stack pointer moved across the call
};

// The stack pointer right before and right after one call, as the caller sees it. Without
// outgoing-argument accumulation the compiler would move it for its own pushes.
__attribute__((noinline, optimize("accumulate-outgoing-args"))) Measured
ThroughThunk(const void *entry) {
    static const uint32_t words[] = {1, 2, 3, 4, 5, 6};
    uint32_t before = 0;
    uint32_t after = 0;
    __asm__ volatile("movl %%esp, %0" : "=r"(before)::"memory");
    const int32_t result = CallRestoringStack(entry, words, 6);
    __asm__ volatile("movl %%esp, %0" : "=r"(after)::"memory");
    return {result, static_cast<int32_t>(after - before)};
}

// The same call made directly as __cdecl: shows that the measure sees a convention mismatch.
__attribute__((noinline, optimize("accumulate-outgoing-args"))) Measured
AsCdecl(CdeclSix entry) {
    uint32_t before = 0;
    uint32_t after = 0;
    __asm__ volatile("movl %%esp, %0" : "=r"(before)::"memory");
    const int32_t result = entry(1, 2, 3, 4, 5, 6);
    __asm__ volatile("movl %%esp, %0" : "=r"(after)::"memory");
    return {result, static_cast<int32_t>(after - before)};
}

TEST(CallThunk, BothConventionsGetTheirArgumentsAndLeaveTheStackAsItWas) {
    for (const void *entry : {reinterpret_cast<const void *>(&StdcallDigits),
                              reinterpret_cast<const void *>(&CdeclDigits)}) {
        const Measured call = ThroughThunk(entry);
        EXPECT_EQ(call.result, 123456);
        EXPECT_EQ(call.stackDrift, 0);
    }
}

TEST(CallThunk, ADirectCallOfTheWrongConventionUnbalancesTheStack) {
    EXPECT_EQ(AsCdecl(&CdeclDigits).stackDrift, 0);
    const Measured mismatched = AsCdecl(reinterpret_cast<CdeclSix>(&StdcallDigits));
    EXPECT_EQ(mismatched.result, 123456);
    EXPECT_EQ(mismatched.stackDrift, 24); // the callee popped six arguments the caller keeps
}

} // namespace
} // namespace kestran::link::dll
#endif
