#include "link/dll/CallThunk.h"

#if defined(__i386__)
// The frame pointer is the one register both conventions keep; the stack pointer is restored
// from it, so a callee that popped its arguments and one that did not leave the same stack.
__asm__(".text\n"
        ".globl kestran_call_restoring_stack\n"
#ifndef _WIN32
        ".type kestran_call_restoring_stack, @function\n"
#endif
        "kestran_call_restoring_stack:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl 16(%ebp), %ecx\n" // count
        "    movl 12(%ebp), %esi\n" // words
        "    leal 0(,%ecx,4), %eax\n"
        "    subl %eax, %esp\n"
        "    andl $-16, %esp\n" // System V wants 16 at the call; Windows 4
        "    movl %esp, %edi\n"
        "    cld\n"
        "    rep movsl\n" // words[0] at the lowest address, as if pushed last
        "    call *8(%ebp)\n"
        "    leal -8(%ebp), %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebp\n"
        "    ret\n");
#endif
