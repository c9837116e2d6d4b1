#include "advert/processor_detection.h"

#include <cstdint>

namespace advert {

namespace {

constexpr std::uint32_t kNestedTaskFlag = 0x4000;  // bit 14: always clear on an 80286 in real mode
constexpr std::uint32_t kAlignmentCheckFlag = 0x40000;  // bit 18: exists from the 80486 on

#if defined(__x86_64__)

// The asm blocks push below the stack pointer. The System V ABI lets the compiler keep data in the
// 128 bytes under it (the red zone), so each block steps past that first and steps back afterwards.

// An 8086 pushes the stack pointer as it is after the push's own decrement; later processors push
// the value from before.
bool pushes_decremented_stack_pointer() {
    std::uint64_t before = 0;
    std::uint64_t pushed = 0;
    asm volatile(
        "lea -128(%%rsp), %%rsp\n\t"
        "mov %%rsp, %[before]\n\t"
        "push %%rsp\n\t"
        "pop %[pushed]\n\t"
        "lea 128(%%rsp), %%rsp\n\t"
        : [before] "=&r"(before), [pushed] "=&r"(pushed)
        :
        : "memory");
    return pushed != before;
}

// Sets the nested-task flag and reads it back; the flags are restored before the block ends.
bool nested_task_flag_sticks() {
    std::uint64_t saved = 0;
    std::uint64_t flags = 0;
    asm volatile(
        "lea -128(%%rsp), %%rsp\n\t"
        "pushfq\n\t"
        "pop %[saved]\n\t"
        "mov %[saved], %[flags]\n\t"
        "or %[bit], %[flags]\n\t"
        "push %[flags]\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "pop %[flags]\n\t"
        "push %[saved]\n\t"
        "popfq\n\t"
        "lea 128(%%rsp), %%rsp\n\t"
        : [saved] "=&r"(saved), [flags] "=&r"(flags)
        : [bit] "i"(kNestedTaskFlag)
        : "memory", "cc");
    return (flags & kNestedTaskFlag) != 0;
}

// Inverts the alignment-check flag and reads it back. While the flag is inverted the processor may
// fault on any unaligned access, so the stack is aligned first and nothing but the aligned pushes
// and pops of the flags happens until the saved flags are back.
bool alignment_check_flag_toggles() {
    std::uint64_t stack = 0;
    std::uint64_t saved = 0;
    std::uint64_t flags = 0;
    asm volatile(
        "mov %%rsp, %[stack]\n\t"
        "lea -128(%%rsp), %%rsp\n\t"
        "and $-16, %%rsp\n\t"
        "pushfq\n\t"
        "pop %[saved]\n\t"
        "mov %[saved], %[flags]\n\t"
        "xor %[bit], %[flags]\n\t"
        "push %[flags]\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "pop %[flags]\n\t"
        "push %[saved]\n\t"
        "popfq\n\t"
        "mov %[stack], %%rsp\n\t"
        : [stack] "=&r"(stack), [saved] "=&r"(saved), [flags] "=&r"(flags)
        : [bit] "i"(kAlignmentCheckFlag)
        : "memory", "cc");
    return ((flags ^ saved) & kAlignmentCheckFlag) != 0;
}

#elif defined(__i386__)

bool pushes_decremented_stack_pointer() {
    std::uint32_t before = 0;
    std::uint32_t pushed = 0;
    asm volatile(
        "mov %%esp, %[before]\n\t"
        "push %%esp\n\t"
        "pop %[pushed]\n\t"
        : [before] "=&r"(before), [pushed] "=&r"(pushed)
        :
        : "memory");
    return pushed != before;
}

bool nested_task_flag_sticks() {
    std::uint32_t saved = 0;
    std::uint32_t flags = 0;
    asm volatile(
        "pushfl\n\t"
        "pop %[saved]\n\t"
        "mov %[saved], %[flags]\n\t"
        "or %[bit], %[flags]\n\t"
        "push %[flags]\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "pop %[flags]\n\t"
        "push %[saved]\n\t"
        "popfl\n\t"
        : [saved] "=&r"(saved), [flags] "=&r"(flags)
        : [bit] "i"(kNestedTaskFlag)
        : "memory", "cc");
    return (flags & kNestedTaskFlag) != 0;
}

bool alignment_check_flag_toggles() {
    std::uint32_t stack = 0;
    std::uint32_t saved = 0;
    std::uint32_t flags = 0;
    asm volatile(
        "mov %%esp, %[stack]\n\t"
        "and $-4, %%esp\n\t"
        "pushfl\n\t"
        "pop %[saved]\n\t"
        "mov %[saved], %[flags]\n\t"
        "xor %[bit], %[flags]\n\t"
        "push %[flags]\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "pop %[flags]\n\t"
        "push %[saved]\n\t"
        "popfl\n\t"
        "mov %[stack], %%esp\n\t"
        : [stack] "=&r"(stack), [saved] "=&r"(saved), [flags] "=&r"(flags)
        : [bit] "i"(kAlignmentCheckFlag)
        : "memory", "cc");
    return ((flags ^ saved) & kAlignmentCheckFlag) != 0;
}

#endif

}  // namespace

#if defined(__x86_64__) || defined(__i386__)

std::uint16_t detect_processor() {
    if (pushes_decremented_stack_pointer()) return 1;
    if (!nested_task_flag_sticks()) return 2;
    return alignment_check_flag_toggles() ? 4 : 3;
}

#else

// Other processors have none of these flags; they are at least as capable as an 80486.
std::uint16_t detect_processor() {
    return 4;
}

#endif

}  // namespace advert
