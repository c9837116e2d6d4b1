// The BIOS keyboard buffer, int 16h, break checking and the key names.

#include <gtest/gtest.h>

#include <memory>

#include "pc/clock.h"
#include "pc/key_names.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/stop_run.h"
#include "test_machine.h"

namespace {

TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
    pc::Keyboard keyboard;
    for (std::uint16_t key = 1; key <= 15; ++key)
        EXPECT_TRUE(keyboard.press(key)) << key;
    EXPECT_FALSE(keyboard.press(16));
    EXPECT_EQ(keyboard.size(), 15);
    for (std::uint16_t key = 1; key <= 15; ++key)
        EXPECT_EQ(keyboard.take(), key);
    EXPECT_FALSE(keyboard.has_key());
}

TEST(KeyboardBuffer, RoomFreedByATakeTakesANewKeyAcrossTheRingsEnd) {
    pc::Keyboard keyboard;
    for (int round = 0; round < 40; ++round) {
        EXPECT_TRUE(keyboard.press(static_cast<std::uint16_t>(round)));
        EXPECT_EQ(keyboard.peek(), round);
        EXPECT_EQ(keyboard.take(), round);
    }
    for (std::uint16_t key = 0; key < 15; ++key)
        keyboard.press(key);
    keyboard.take();
    EXPECT_TRUE(keyboard.press(99));
    EXPECT_FALSE(keyboard.press(100));
}

class KeyboardBios : public pc_test::MachineTest {};

TEST_F(KeyboardBios, TestDoesNotConsumeAndReadDoes) {
    display.keys = {{0, 0x1E61}};
    EXPECT_TRUE(machine->key_waiting());
    EXPECT_TRUE(machine->key_waiting());
    EXPECT_EQ(machine->read_key(), 0x1E61);
    EXPECT_FALSE(machine->key_waiting());
}

TEST_F(KeyboardBios, ExtendedKeysHaveCharacterZeroAndTheirScanCode) {
    display.keys = {{0, pc::kKeyUp}, {0, pc::kKeyF1}, {0, *pc::key_from_name("f10")}};
    EXPECT_EQ(machine->read_key(), 0x4800);
    EXPECT_EQ(machine->read_key(), 0x3B00);
    EXPECT_EQ(machine->read_key(), 0x4400);
}

TEST_F(KeyboardBios, SixteenKeysAtOnceLoseTheLast) {
    for (std::uint16_t key = 1; key <= 16; ++key)
        display.keys.push_back({0, key});
    EXPECT_TRUE(machine->key_waiting());
    for (std::uint16_t key = 1; key <= 15; ++key)
        EXPECT_EQ(machine->read_key(), key);
    EXPECT_FALSE(machine->key_waiting());
}

TEST_F(KeyboardBios, CtrlCIsAnOrdinaryKeyWithBreakCheckingOff) {
    machine->set_break_checking(false);
    display.keys = {{0, pc::kKeyCtrlC}};
    EXPECT_TRUE(machine->key_waiting());
    EXPECT_EQ(machine->read_key(), 0x2E03);
}

TEST_F(KeyboardBios, CtrlCEndsTheRunWithBreakCheckingOn) {
    EXPECT_TRUE(machine->break_checking());
    display.keys = {{0, pc::kKeyCtrlC}};
    try {
        machine->key_waiting();
        FAIL() << "Ctrl-C did not end the run";
    } catch (const pc::StopRun& stop) {
        EXPECT_EQ(stop.exit_code, 130);
        EXPECT_EQ(stop.message, "^C");
    }
    EXPECT_FALSE(machine->keyboard().has_key());
}

struct NamedKeyCase {
    const char* name;
    std::uint16_t key;
};

constexpr NamedKeyCase kNamedKeys[] = {
    {"space", 0x3920},     {"enter", 0x1C0D}, {"esc", 0x011B},   {"tab", 0x0F09},
    {"backspace", 0x0E08}, {"up", 0x4800},    {"down", 0x5000},  {"left", 0x4B00},
    {"right", 0x4D00},     {"f1", 0x3B00},    {"f5", 0x3F00},    {"f10", 0x4400},
    {"ctrl-c", 0x2E03},    {"F1", 0x3B00},    {"Enter", 0x1C0D}, {"a", 0x1E61},
    {"A", 0x1E41},         {"z", 0x2C7A},     {"1", 0x0231},     {"0", 0x0B30},
    {"!", 0x0221},         {" ", 0x3920},     {"/", 0x352F},     {"~", 0x297E},
    {"q", 0x1071},         {"M", 0x324D},     {";", 0x273B},     {"\"", 0x2822},
};

TEST(KeyNames, NameTheirBiosWords) {
    for (const NamedKeyCase& row : kNamedKeys) {
        EXPECT_EQ(pc::key_from_name(row.name), std::optional<std::uint16_t>(row.key)) << row.name;
    }
}

TEST(KeyNames, UnknownNamesGiveNothing) {
    for (const char* name : {"", "f0", "f11", "ctrl-d", "spacebar", "\t", "\x7F", "ab"}) {
        EXPECT_EQ(pc::key_from_name(name), std::nullopt) << name;
    }
    EXPECT_EQ(pc::key_from_name(std::string_view("\x80", 1)), std::nullopt);
}

}  // namespace
