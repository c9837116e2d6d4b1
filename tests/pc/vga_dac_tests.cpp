// The DAC through its ports 3C7, 3C8 and 3C9, on a powered-on machine (text palette loaded:
// entry 3 is cyan 0,42,42, entry 4 red 42,0,0).

#include <gtest/gtest.h>

#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "test_machine.h"

namespace {

constexpr std::uint16_t kRead = 0x3C7;
constexpr std::uint16_t kWrite = 0x3C8;
constexpr std::uint16_t kData = 0x3C9;

struct PortStep {
    bool is_read;
    std::uint16_t port;
    std::uint8_t value;  // written, or expected from the read
};

PortStep out(std::uint16_t port, std::uint8_t value) {
    return {false, port, value};
}
PortStep in(std::uint16_t port, std::uint8_t expected) {
    return {true, port, expected};
}

struct DacCase {
    const char* name;
    std::vector<PortStep> steps;
};

const std::vector<DacCase> kDacCases = {
    {"write then read back",
     {out(kWrite, 5), out(kData, 1), out(kData, 2), out(kData, 3), out(kRead, 5), in(kData, 1),
      in(kData, 2), in(kData, 3)}},
    {"write index advances after blue",
     {out(kWrite, 10), out(kData, 1), out(kData, 2), out(kData, 3), out(kData, 4), out(kData, 5),
      out(kData, 6), out(kRead, 11), in(kData, 4), in(kData, 5), in(kData, 6)}},
    {"read index advances after blue",
     {out(kRead, 3), in(kData, 0), in(kData, 42), in(kData, 42), in(kData, 42), in(kData, 0),
      in(kData, 0)}},
    {"values keep six bits",
     {out(kWrite, 9), out(kData, 0xFF), out(kData, 0x40), out(kData, 0x7F), out(kRead, 9),
      in(kData, 0x3F), in(kData, 0x00), in(kData, 0x3F)}},
    {"write index wraps from 255 to 0",
     {out(kWrite, 255), out(kData, 1), out(kData, 2), out(kData, 3), out(kData, 7), out(kData, 8),
      out(kData, 9), out(kRead, 255), in(kData, 1), in(kData, 2), in(kData, 3), in(kData, 7),
      in(kData, 8), in(kData, 9)}},
    {"entry changes only when its blue arrives",
     {out(kWrite, 4), out(kData, 1), out(kData, 2), out(kRead, 4), in(kData, 42), in(kData, 0),
      in(kData, 0)}},
    {"a new write index starts again at red",
     {out(kWrite, 3), out(kData, 9), out(kWrite, 4), out(kData, 1), out(kData, 2), out(kData, 3),
      out(kRead, 3), in(kData, 0), in(kData, 42), in(kData, 42), in(kData, 1), in(kData, 2),
      in(kData, 3)}},
    {"a new read index starts again at red",
     {out(kRead, 4), in(kData, 42), out(kRead, 3), in(kData, 0), in(kData, 42), in(kData, 42)}},
    {"read and write indices are apart",
     {out(kRead, 4), out(kWrite, 20), out(kData, 7), out(kData, 8), out(kData, 9), in(kData, 42),
      in(kData, 0), in(kData, 0), out(kRead, 20), in(kData, 7), in(kData, 8), in(kData, 9)}},
    {"state tells the index set last",
     {in(kRead, 0x00), out(kRead, 1), in(kRead, 0x03), out(kWrite, 1), in(kRead, 0x00)}},
    {"3C8 reads the write index",
     {out(kWrite, 7), in(kWrite, 7), out(kData, 1), out(kData, 2), in(kWrite, 7), out(kData, 3),
      in(kWrite, 8), out(kRead, 20), in(kWrite, 21)}},
};

TEST(VgaDacPorts, BehaveAsTheVga) {
    for (const DacCase& dac_case : kDacCases) {
        pc::VirtualClock clock;
        pc_test::RecordingDisplay display;
        auto machine = std::make_unique<pc::Machine>(clock, display, pc_test::synthetic_rom());
        int step_number = 0;
        for (const PortStep& step : dac_case.steps) {
            ++step_number;
            if (!step.is_read) {
                machine->write_port(step.port, step.value);
                continue;
            }
            EXPECT_EQ(machine->read_port(step.port), step.value)
                << dac_case.name << ", step " << step_number;
        }
    }
}

TEST(VgaDacPorts, WritesShowInTheVisibleState) {
    pc::VirtualClock clock;
    pc_test::RecordingDisplay display;
    auto machine = std::make_unique<pc::Machine>(clock, display, pc_test::synthetic_rom());
    machine->write_port(kWrite, 200);
    for (std::uint8_t v : {10, 20, 30})
        machine->write_port(kData, v);
    const pc::DacColour shown = machine->visible_state().dac[200];
    EXPECT_EQ((std::array{shown.red, shown.green, shown.blue}),
              (std::array<std::uint8_t, 3>{10, 20, 30}));
}

struct AttributeCase {
    const char* name;
    std::vector<PortStep> steps;
};

const std::vector<AttributeCase> kAttributeCases = {
    {"palette register read back",
     {in(0x3DA, 0x09), out(0x3C0, 0x06), out(0x3C0, 0x06), in(0x3C1, 0x06), in(0x3C0, 0x06)}},
    {"flip-flop alternates index and data",
     {in(0x3DA, 0x09), out(0x3C0, 0x01), out(0x3C0, 0x30), out(0x3C0, 0x02), out(0x3C0, 0x31),
      out(0x3C0, 0x01), in(0x3C1, 0x30), out(0x3C0, 0x30), out(0x3C0, 0x02), in(0x3C1, 0x31)}},
    {"a read of 3DA resets the flip-flop to index",
     {out(0x3C0, 0x05), in(0x3DA, 0x09), out(0x3C0, 0x03), out(0x3C0, 0x11), in(0x3C1, 0x11)}},
    {"palette registers keep six bits",
     {in(0x3DA, 0x09), out(0x3C0, 0x0F), out(0x3C0, 0xFF), in(0x3C1, 0x3F)}},
};

TEST(VgaAttributeControllerPorts, BehaveAsTheVga) {
    for (const AttributeCase& attribute_case : kAttributeCases) {
        pc::VirtualClock clock;
        pc_test::RecordingDisplay display;
        auto machine = std::make_unique<pc::Machine>(clock, display, pc_test::synthetic_rom());
        int step_number = 0;
        for (const PortStep& step : attribute_case.steps) {
            ++step_number;
            if (!step.is_read) {
                machine->write_port(step.port, step.value);
                continue;
            }
            EXPECT_EQ(machine->read_port(step.port), step.value)
                << attribute_case.name << ", step " << step_number;
        }
    }
}

TEST(VgaAttributeControllerPorts, PaletteRegistersMapTextColoursInTheVisibleState) {
    pc::VirtualClock clock;
    pc_test::RecordingDisplay display;
    auto machine = std::make_unique<pc::Machine>(clock, display, pc_test::synthetic_rom());
    machine->read_port(0x3DA);
    machine->write_port(0x3C0, 0x06);
    machine->write_port(0x3C0, 0x06);
    machine->write_port(0x3C0, 0x20);  // picture on again
    EXPECT_EQ(machine->visible_state().text_colour_to_dac[6], 6);
}

TEST(Ports, UnknownPortsReadFFAndIgnoreWrites) {
    pc::VirtualClock clock;
    pc_test::RecordingDisplay display;
    auto machine = std::make_unique<pc::Machine>(clock, display, pc_test::synthetic_rom());
    for (const std::uint16_t port : {0x0000, 0x0060, 0x03C6, 0x03D4, 0x03D5, 0xFFFF}) {
        machine->write_port(port, 0x12);
        EXPECT_EQ(machine->read_port(port), 0xFF) << port;
    }
}

}  // namespace
