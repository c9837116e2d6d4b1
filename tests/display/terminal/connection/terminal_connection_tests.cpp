#include "display/terminal/connection/terminal_connection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "caller_socket.h"
#include "pc/keyboard.h"

namespace display::terminal::connection {
namespace {

using testing::CallerSocket;

TEST(ConnectionInput, KeysBeyondTheQueueAreDroppedAndTheFirstOnesKept) {
    ConnectionInput input;
    const std::string typed = "a" + std::string(999, 'z');
    input.take({reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()});
    EXPECT_EQ(input.keys_typed(), 1000u);
    ASSERT_EQ(input.keys().size(), KeyQueue::kCapacity);
    EXPECT_EQ(input.keys()[0], 0x1E61) << "the first key typed";

    pc::Keyboard keyboard;
    input.keys().deliver(keyboard);
    EXPECT_TRUE(input.keys().empty());
    EXPECT_EQ(keyboard.size(), pc::Keyboard::kCapacity);
    EXPECT_EQ(keyboard.take(), 0x1E61);
}

// A caller who floods the door with telnet requests gets its answers as long as it reads them;
// one who never reads is a lost link once the answers waiting reach their bound.
TEST(TerminalConnection, TelnetAnswersToACallerWhoNeverReadsEndAtTheirBound) {
    std::string requests;
    for (int i = 0; i < 4096; ++i)
        requests += "\xff\xfb\x63";  // IAC WILL 99: refused each time
    for (const bool caller_reads : {true, false}) {
        CallerSocket socket;
        TerminalConnection connection(socket.door(), socket.door(), false);
        connection.set_telnet_mode(TelnetMode::On);
        std::size_t sent = 0;
        std::size_t answered = 0;
        bbs::MessageResult<> taken;
        while (taken.ok() && sent < 16 * 1024 * 1024) {
            sent += socket.send_now(requests);
            taken = connection.take_input(0);
            if (caller_reads) answered += socket.read_now().size();
        }
        if (caller_reads) {
            EXPECT_TRUE(taken.ok()) << taken.error().text;
            EXPECT_GT(answered, sent / 2) << "the answers went out";
            continue;
        }
        ASSERT_FALSE(taken.ok()) << "16 MiB of requests and no end";
        EXPECT_EQ(taken.error().text,
                  "the link went away (the caller reads nothing of what is sent)");
        EXPECT_TRUE(connection.lost());
    }
}

// Machine times in microseconds; the caller types at 0.7 s and its terminal answers at 1.2 s.
TEST(TerminalConnection, ACallerWhoTypesNothingForTheIdleLimitIsLetGo) {
    CallerSocket socket;
    TerminalConnection connection(socket.door(), socket.door(), false);
    connection.set_idle_limit_us(1'000'000);
    EXPECT_TRUE(connection.take_input(0).ok());
    socket.send_now("x");
    EXPECT_TRUE(connection.take_input(700'000).ok());
    socket.send_now("\x1b[5;1R");  // a cursor position report is no key
    EXPECT_TRUE(connection.take_input(1'200'000).ok());
    EXPECT_TRUE(connection.take_input(1'699'999).ok());
    const bbs::MessageResult<> idle = connection.take_input(1'700'000);
    ASSERT_FALSE(idle.ok());
    EXPECT_EQ(idle.error().text, "the caller typed nothing for 1 s and was let go");

    CallerSocket patient;
    TerminalConnection waits(patient.door(), patient.door(), false);
    EXPECT_TRUE(waits.take_input(24ull * 3600 * 1'000'000).ok()) << "no limit by default";
}

// A frame written while earlier bytes still wait for the link goes out after them, whole.
TEST(TerminalConnection, AFrameSentWhileBytesWaitGoesAfterThem) {
    CallerSocket socket;
    TerminalConnection connection(socket.door(), socket.door(), false);
    const std::string first(4 * 1024 * 1024, 'a');
    const std::string second = "\x1b[1;1Hb";
    ASSERT_TRUE(connection.send(first).ok());
    ASSERT_TRUE(connection.busy(0)) << "the socket took all of it at once";
    ASSERT_TRUE(connection.send(second).ok());
    std::string received;
    for (int i = 0; i < 100000 && received.size() < first.size() + second.size(); ++i) {
        received += socket.read_now();
        ASSERT_TRUE(connection.send_unsent().ok());
    }
    EXPECT_TRUE(received == first + second) << received.size() << " bytes, not in order";
}

}  // namespace
}  // namespace display::terminal::connection
