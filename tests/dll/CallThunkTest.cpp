// 32-bit x86 only: the thunk against functions of both stack conventions.

#include "link/dll/CallThunk.h"

#include <gtest/gtest.h>

#if defined(__i386__)
namespace kestran::link::dll {
namespace {

// Each argument becomes one decimal digit, so an argument out of place shows.
extern "C" __attribute__((noinline, stdcall)) int32_t
StdcallDigits(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    return ((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f;
}

extern "C" __attribute__((noinline, cdecl)) int32_t CdeclDigits(int32_t a, int32_t b, int32_t c,
                                                                int32_t d, int32_t e, int32_t f) {
    return ((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f;
}

// Both measures keep the caller's stack pointer in EBX, so that a call that unbalances the
// stack is measured, and then undone, without harm to the test.
// ThunkDrift: the stack pointer's move across one thunk call of `entry` with six words.
// CdeclDrift: the same across a plain __cdecl call (the caller pops the six words).
extern "C" int32_t ThunkDrift(const void *entry, const uint32_t *words,
                              int32_t *result) __asm__("kestran_test_thunk_drift");
extern "C" int32_t CdeclDrift(const void *entry, const uint32_t *words,
                              int32_t *result) __asm__("kestran_test_cdecl_drift");
__asm__(".text\n"
        "kestran_test_thunk_drift:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    movl %esp, %ebx\n"
        "    pushl $6\n"
        "    pushl 12(%ebp)\n"
        "    pushl 8(%ebp)\n"
        "    call kestran_call_restoring_stack\n"
        "    addl $12, %esp\n"
        "    jmp 1f\n"
        "kestran_test_cdecl_drift:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    movl %esp, %ebx\n"
        "    movl 12(%ebp), %ecx\n"
        "    pushl 20(%ecx)\n"
        "    pushl 16(%ecx)\n"
        "    pushl 12(%ecx)\n"
        "    pushl 8(%ecx)\n"
        "    pushl 4(%ecx)\n"
        "    pushl 0(%ecx)\n"
        "    call *8(%ebp)\n"
        "    addl $24, %esp\n"
        "1:  movl 16(%ebp), %ecx\n"
        "    movl %eax, (%ecx)\n"
        "    movl %esp, %eax\n"
        "    subl %ebx, %eax\n"
        "    movl %ebx, %esp\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");

const uint32_t kWords[] = {1, 2, 3, 4, 5, 6};

template <typename Function> const void *Entry(Function *function) {
    return reinterpret_cast<const void *>(function);
}

TEST(CallThunk, BothConventionsGetTheirArgumentsAndLeaveTheStackAsItWas) {
    for (const void *entry : {Entry(&StdcallDigits), Entry(&CdeclDigits)}) {
        int32_t result = 0;
        EXPECT_EQ(ThunkDrift(entry, kWords, &result), 0);
        EXPECT_EQ(result, 123456);
    }
}

TEST(CallThunk, ADirectCallOfTheWrongConventionUnbalancesTheStack) {
    int32_t result = 0;
    EXPECT_EQ(CdeclDrift(Entry(&CdeclDigits), kWords, &result), 0);
    EXPECT_EQ(result, 123456);
    // The callee popped the six words, and the caller popped them again.
    EXPECT_EQ(CdeclDrift(Entry(&StdcallDigits), kWords, &result), 24);
    EXPECT_EQ(result, 123456);
}

} // namespace
} // namespace kestran::link::dll
#endif
