// The processor test on the host: any x86 processor of this century changes the alignment-check
// flag, so it is of the 80486 class, and the test must leave the flags and the stack pointer as it
// found them.

#include <gtest/gtest.h>

#include <cstdint>

#include "advert/processor_detection.h"

namespace advert {
namespace {

TEST(ProcessorDetectionTest, ThisHostIsOfThe80486Class) {
    const std::uint16_t code = detect_processor();
    EXPECT_EQ(code, 4);
    EXPECT_EQ(kProcessorNames[code], "80486");
}

TEST(ProcessorDetectionTest, NamesTheFourClasses) {
    EXPECT_EQ(kProcessorNames[1], "8086");
    EXPECT_EQ(kProcessorNames[2], "80286");
    EXPECT_EQ(kProcessorNames[3], "80386");
    EXPECT_EQ(kProcessorNames[4], "80486");
}

#if defined(__x86_64__)

struct Registers {
    std::uint64_t stack_pointer;
    std::uint64_t flags;
};

// Steps past the red zone before pushing, as the routine under test must.
Registers read_registers() {
    Registers registers{};
    asm volatile(
        "mov %%rsp, %[stack]\n\t"
        "lea -128(%%rsp), %%rsp\n\t"
        "pushfq\n\t"
        "pop %[flags]\n\t"
        "lea 128(%%rsp), %%rsp\n\t"
        : [stack] "=&r"(registers.stack_pointer), [flags] "=&r"(registers.flags)
        :
        : "memory");
    return registers;
}

TEST(ProcessorDetectionTest, RestoresTheFlagsAndTheStackPointer) {
    constexpr std::uint64_t kTrap = 0x100, kInterrupt = 0x200, kDirection = 0x400;
    constexpr std::uint64_t kNestedTask = 0x4000, kAlignmentCheck = 0x40000;
    constexpr std::uint64_t kSystemFlags =
        kTrap | kInterrupt | kDirection | kNestedTask | kAlignmentCheck;
    const Registers before = read_registers();
    const std::uint16_t code = detect_processor();
    const Registers after = read_registers();

    EXPECT_EQ(code, 4);
    EXPECT_EQ(after.stack_pointer, before.stack_pointer);
    EXPECT_EQ(after.flags & kSystemFlags, before.flags & kSystemFlags);
    EXPECT_EQ(after.flags & (kNestedTask | kAlignmentCheck), 0u);
}

#endif

}  // namespace
}  // namespace advert
