#include "display/terminal/input/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

namespace display::terminal {
namespace {

using Keys = std::vector<std::uint16_t>;

// The keys the decoder gives, in order; telnet commands are passed over.
struct KeyList final : input::InputSink {
    Keys keys;
    void take_key(std::uint16_t key) override { keys.push_back(key); }
    void take_telnet_command(std::span<const std::uint8_t> /*command*/) override {}
};

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void print_bytes(const std::string& text, std::ostream* os) {
    *os << '"';
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if (code >= 32 && code < 127) {
            *os << ch;
        } else {
            *os << "\\x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(code)
                << std::dec;
        }
    }
    *os << '"';
}

struct DecodeCase {
    std::string bytes;
    Keys keys;
    input::TerminalReplies replies{};
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { print_bytes(c.bytes, os); }
};

class TerminalInputDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalInputDecodes, BytesIntoKeysAndReplies) {
    input::TerminalInputDecoder decoder;
    KeyList keys;
    decoder.decode(bytes_of(GetParam().bytes), keys);
    EXPECT_EQ(keys.keys, GetParam().keys);
    EXPECT_EQ(decoder.replies(), GetParam().replies);
    EXPECT_FALSE(decoder.has_pending());
}

// "\x1b[" would swallow following hex digits, so sequences are written with "\x1b" "[".
INSTANTIATE_TEST_SUITE_P(
    Characters, TerminalInputDecodes,
    ::testing::Values(DecodeCase{"aZ1 ~", {0x1E61, 0x2C5A, 0x0231, 0x3920, 0x297E}},
                      DecodeCase{"\x08\x7f\t", {0x0E08, 0x0E08, 0x0F09}},
                      // Ctrl-C is a key like the others: break checking is off.
                      DecodeCase{"\x01\x03\x1a\x1c\x1d", {0x1E01, 0x2E03, 0x2C1A, 0x2B1C, 0x1B1D}},
                      // Code page 437 from a BBS terminal: no scan code, as typed on the keypad.
                      DecodeCase{"\x80\xb0\xfe", {0x0080, 0x00B0, 0x00FE}},
                      DecodeCase{std::string("x\0y", 3), {0x2D78, 0x1579}}));  // NUL: no key

INSTANTIATE_TEST_SUITE_P(
    Enter, TerminalInputDecodes,
    ::testing::Values(DecodeCase{"\r", {0x1C0D}}, DecodeCase{"\n", {0x1C0D}},
                      DecodeCase{"\r\n", {0x1C0D}}, DecodeCase{std::string("\r\0", 2), {0x1C0D}},
                      DecodeCase{"\r\r\n\n", {0x1C0D, 0x1C0D, 0x1C0D}},
                      DecodeCase{"\n\r", {0x1C0D, 0x1C0D}},
                      // The LF after an answer that follows a CR is an Enter of its own.
                      DecodeCase{"\r\x1b]0;t\x07\n", {0x1C0D, 0x1C0D}}));

INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminalInputDecodes,
    ::testing::Values(
        DecodeCase{"\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        DecodeCase{"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
                   {0x4800, 0x5000, 0x4D00, 0x4B00, 0x4700, 0x4F00}},
        DecodeCase{"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                   {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00}},
        DecodeCase{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
        DecodeCase{"\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        DecodeCase{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~"
                   "\x1b[21~\x1b[23~\x1b[24~",
                   {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400,
                    0x8500, 0x8600}},
        // Modifiers are passed over.
        DecodeCase{"\x1b[1;5A\x1b[5;5~\x1b[1;2P\x1bO5D", {0x4800, 0x4900, 0x3B00, 0x4B00}},
        // ANSI-BBS and SyncTERM forms, and the Linux console's F1 to F5.
        DecodeCase{"\x1b[K\x1b[@\x1b[V\x1b[U\x1b[Z", {0x4F00, 0x5200, 0x4900, 0x5100, 0x0F00}},
        DecodeCase{"\x1bOt\x1bOu\x1bOv\x1bOl\x1bOw\x1bOx",
                   {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
        DecodeCase{"\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
        // Unknown sequences go whole, the keys around them stay.
        DecodeCase{"a\x1b[99~b\x1b[200~c\x1bOzd\x1b[1;2;3q\x1b[~e\x1b[[Zf",
                   {0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265, 0x2166}},
        // Esc before a byte that begins no sequence: Esc, then the byte (Alt with a key).
        DecodeCase{"\x1bx\x1b\x1b[A", {0x011B, 0x2D78, 0x011B, 0x4800}},
        // A sequence broken off by a byte that cannot belong to it: the byte is read afresh.
        DecodeCase{"\x1b[1\r\x1b[12\x1b[B\x1bO\x1b[C", {0x1C0D, 0x5000, 0x4D00}}));

INSTANTIATE_TEST_SUITE_P(
    Replies, TerminalInputDecodes,
    ::testing::Values(
        DecodeCase{
            "a\x1b[?62;4;22cb", {0x1E61, 0x3062}, {.primary_attributes = true, .sixel = true}},
        DecodeCase{"\x1b[?1;2c", {}, {.primary_attributes = true}},
        DecodeCase{"\x1b[?14;40c", {}, {.primary_attributes = true}},  // 4 only as a whole number
        DecodeCase{"\x1b[<0;3;4c", {}, {.cterm = true}}, DecodeCase{"\x1b[>41;3600;0c", {}},
        DecodeCase{"\x1b[?69;2$y", {}, {.left_right_margins = true}},
        DecodeCase{"\x1b[?69;1$y", {}, {.left_right_margins = true}},
        DecodeCase{"\x1b[?69;0$y", {}, {.left_right_margins = false}},
        DecodeCase{"\x1b[?69;4$y", {}, {.left_right_margins = false}},
        DecodeCase{"\x1b[?2026;2$y", {}},
        // A cursor position report is not Ctrl-F3, even at row 1.
        DecodeCase{"\x1b[12;40Rx\x1b[1;5R\x1b[3;3R",
                   {0x2D78},
                   {.cursor_report = std::pair{3, 3},
                    .first_cursor_report = std::pair{12, 40},
                    .second_cursor_report = std::pair{1, 5},
                    .cursor_reports = 3}},
        DecodeCase{"\x1b[4;600;800t\x1b[6;16;8t\x1b[8;25;80t",
                   {},
                   {.cell_width_px = 8,
                    .cell_height_px = 16,
                    .window_width_px = 800,
                    .window_height_px = 600}},
        // The sixel area as xterm tells it; mlterm's error about another item, and a failure,
        // tell nothing, and none of them is F4.
        DecodeCase{"\x1b[?2;0;880;550S\x1b[?1;3;0S\x1b[?2;3;0S",
                   {},
                   {.sixel_area_width_px = 880, .sixel_area_height_px = 550}},
        DecodeCase{"\x1b]11;rgb:0000/0000/0000\x07x\x1b]10;rgb:ffff/ffff/ffff\x1b\\y",
                   {0x2D78, 0x1579}},
        // Palette answers: each entry's colour, 1 to 4 digits a component, by ANSI index.
        DecodeCase{"\x1b]4;1;rgb:aaaa/0000/0000\x1b\\\x1b]4;15;rgb:f/8/0\x07",
                   {},
                   {.palette_answer = true,
                    .palette = {0, 0xAA0000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF8800},
                    .palette_known = 1 << 1 | 1 << 15}},
        DecodeCase{
            "\x1b]4;3;rgb:12/34/56;16;rgb:ff/ff/ff\x07",
            {},
            {.palette_answer = true, .palette = {0, 0, 0, 0x123456}, .palette_known = 1 << 3}},
        // What no colour is, or an entry past 255, leaves the entries unknown.
        DecodeCase{"\x1b]4;2;rgb:1/2\x1b\\\x1b]4;999;rgb:1/2/3\x07\x1b]4;x;rgb:1/2/3\x07",
                   {},
                   {.palette_answer = true}},
        DecodeCase{"\x1b_Gi=31;OK\x1b\\", {}, {.kitty_graphics = true}},
        DecodeCase{"\x1b_Gi=31;ENOENT:no such image\x1b\\\x1b_Xi=1;OK\x1b\\", {}},
        DecodeCase{"\x1bP1$r0m\x1b\\q\x1bXsos\x1b\\\x1b^pm\x07", {0x1071}},
        // An Esc inside a string begins a new sequence and abandons the string.
        DecodeCase{"\x1b]0;title\x1b[A", {0x4800}}));

INSTANTIATE_TEST_SUITE_P(
    Telnet, TerminalInputDecodes,
    ::testing::Values(DecodeCase{"\xff\xfb\x01"
                                 "a\xff\xfd\x03"
                                 "b",
                                 {0x1E61, 0x3062}},
                      DecodeCase{std::string("\xff\xfa\x18\x00xterm\xff\xf0"
                                             "c\xff\xf1"
                                             "d",
                                             15),
                                 {0x2E63, 0x2064}},
                      // IAC IAC inside a subnegotiation is data, not its end.
                      DecodeCase{std::string("\xff\xfa\x1f\x00\xff\xff\x00\x18\xff\xf0z", 11),
                                 {0x2C7A}},
                      DecodeCase{"\xff\xff"
                                 "e",
                                 {0x00FF, 0x1265}}));

// A sequence that runs past its length limit is dropped whole, up to its end, however long: no
// byte of it is typed, nothing of it is kept waiting, and what follows its end is read afresh.
TEST(TerminalInputDecoder, RunawaySequenceIsDroppedWholeToItsEnd) {
    struct Case {
        const char* name;
        std::string sequence;
    };
    const std::string long_text(5000, 'x');
    const Case cases[] = {
        {"string to ST", "\x1b]" + long_text + "\x1b\\"},
        {"string to BEL", "\x1b]" + long_text + "\x07"},
        {"string whose ST comes right at the limit", "\x1b]" + std::string(253, 'x') + "\x1b\\"},
        {"control sequence", "\x1b[" + std::string(5000, '1') + "~"},
    };
    for (const Case& c : cases) {
        const std::string stream = c.sequence + "y";
        for (const std::size_t read_size : {std::size_t{1}, std::size_t{7}, stream.size()}) {
            input::TerminalInputDecoder decoder;
            KeyList keys;
            for (std::size_t at = 0; at < stream.size(); at += read_size) {
                decoder.decode(bytes_of(stream.substr(at, read_size)), keys);
                ASSERT_LE(decoder.pending_bytes(), input::kMaxSequenceLength) << c.name;
            }
            EXPECT_EQ(keys.keys, (Keys{0x1579})) << c.name << ", reads of " << read_size;
            EXPECT_FALSE(decoder.has_pending()) << c.name;
        }
    }
}

// An Esc that does not end a dropped string begins a new sequence, as in a string that fits.
TEST(TerminalInputDecoder, RunawayStringIsAbandonedAtAnEscThatBeginsASequence) {
    const std::string stream = "\x1b]" + std::string(300, 'x') + "\x1b[Ay";
    for (const std::size_t split : {std::size_t{303}, std::size_t{302}, stream.size()}) {
        input::TerminalInputDecoder decoder;
        KeyList keys;
        decoder.decode(bytes_of(stream.substr(0, split)), keys);
        decoder.decode(bytes_of(stream.substr(split)), keys);
        EXPECT_EQ(keys.keys, (Keys{0x4800, 0x1579})) << "split at " << split;
    }
}

// The door asks for its 16 palette entries in one question, and a terminal may answer them in one
// string, each colour in a long form: the bound on that answer follows the question.
std::string joined_palette_answer(const std::string& colour_form) {
    std::string answer = "\x1b]4";
    for (int n = 0; n < 16; ++n) {
        answer += ';';
        answer += std::to_string(n);
        answer += ';';
        answer += colour_form;
    }
    answer += "\x1b\\";
    return answer;
}

TEST(TerminalInputDecoder, AJoinedAnswerToTheQuestionAskedFitsWhole) {
    const std::string question =
        "\x1b]4;0;?;1;?;2;?;3;?;4;?;5;?;6;?;7;?;8;?;9;?;10;?;11;?;12;?;13;?;14;?;15;?\x1b\\";
    const std::string answer = joined_palette_answer("rgb:ffff/8080/0000");
    ASSERT_GT(answer.size(), input::kMaxSequenceLength);
    for (const std::size_t read_size : {std::size_t{1}, std::size_t{64}, answer.size()}) {
        input::TerminalInputDecoder decoder;
        decoder.allow_answers_to(question);
        KeyList keys;
        for (std::size_t at = 0; at < answer.size(); at += read_size)
            decoder.decode(bytes_of(answer.substr(at, read_size)), keys);
        EXPECT_EQ(keys.keys, Keys{}) << "reads of " << read_size;
        EXPECT_EQ(decoder.replies().palette_known, 0xFFFF) << "reads of " << read_size;
        EXPECT_EQ(decoder.replies().palette[15], 0xFF8000u);
        EXPECT_FALSE(decoder.has_pending());
    }
}

// Room for the longer colour forms of X11, but no more: an answer past it is dropped whole.
TEST(TerminalInputDecoder, AnAnswerLongerThanTheQuestionCanBringIsDroppedWhole) {
    const std::string question =
        "\x1b]4;0;?;1;?;2;?;3;?;4;?;5;?;6;?;7;?;8;?;9;?;10;?;11;?;12;?;"
        "13;?;14;?;15;?\x1b\\";
    struct Case {
        std::string colour_form;
        bool taken;  // as a palette answer (whose colours the replies read in rgb: forms only)
    };
    const Case cases[] = {
        {"rgbi:1.000000/0.500000/0.000000", true},
        {"rgb:" + std::string(400, 'f'), false},  // past any colour form
    };
    for (const Case& c : cases) {
        const std::string stream = joined_palette_answer(c.colour_form) + "y";
        input::TerminalInputDecoder decoder;
        decoder.allow_answers_to(question);
        KeyList keys;
        decoder.decode(bytes_of(stream), keys);
        EXPECT_EQ(keys.keys, (Keys{0x1579})) << c.colour_form;
        EXPECT_EQ(decoder.replies().palette_answer, c.taken) << c.colour_form;
        EXPECT_EQ(decoder.replies().palette_known, 0) << c.colour_form;
        EXPECT_FALSE(decoder.has_pending());
    }
}

std::string mixed_stream() {
    return std::string("a\x1b[A\r\n\x1b[?62;4c\x1bOP\xff\xfa\x18\x00vt\xff\xf0\x1b[15;3~", 32) +
           "\x1b]11;rgb:1/2/3\x1b\\\x1bx\r\x1b[12;40R\x1b_Gi=1;OK\x1b\\\xff\xff\x1b[4;600;800t" +
           "\x1b[?69;2$y\x1b[<1c\x1b[[B\x1b\x1b[1;5D\x7f\x03\xb0" + std::string(1, '\0') + "\n";
}

struct Decoded {
    Keys keys;
    input::TerminalReplies replies;
};

Decoded decode_in_two(const std::string& stream, std::size_t split) {
    input::TerminalInputDecoder decoder;
    KeyList keys;
    const auto bytes = bytes_of(stream);
    decoder.decode(bytes.first(split), keys);
    decoder.decode(bytes.subspan(split), keys);
    return Decoded{keys.keys, decoder.replies()};
}

TEST(TerminalInputDecoder, EverySplitOfAStreamGivesWhatOneReadGives) {
    const std::string stream = mixed_stream();
    const Decoded whole = decode_in_two(stream, stream.size());
    ASSERT_EQ(whole.keys.size(), 16u);  // the stream is what the split is tried on
    EXPECT_TRUE(whole.replies.kitty_graphics);
    for (std::size_t split = 0; split < stream.size(); ++split) {
        const Decoded parts = decode_in_two(stream, split);
        EXPECT_EQ(parts.keys, whole.keys) << "split at " << split;
        EXPECT_EQ(parts.replies, whole.replies) << "split at " << split;
    }
}

class LoneEsc : public ::testing::Test {
  protected:
    Keys decode(const std::string& text) {
        KeyList keys;
        decoder_.decode(bytes_of(text), keys);
        return keys.keys;
    }
    Keys flush() {
        KeyList keys;
        decoder_.flush_pending(keys);
        return keys.keys;
    }
    input::TerminalInputDecoder decoder_;
};

TEST_F(LoneEsc, WaitsForWhatFollowsUntilFlushed) {
    EXPECT_EQ(decode("a\x1b"), (Keys{0x1E61}));
    EXPECT_TRUE(decoder_.has_pending());
    EXPECT_EQ(flush(), (Keys{0x011B}));
    EXPECT_FALSE(decoder_.has_pending());
    EXPECT_EQ(flush(), Keys{});
    // Once flushed, the Esc is done with: what comes next begins afresh.
    EXPECT_EQ(decode("[A"), (Keys{0x1A5B, 0x1E41}));
}

TEST_F(LoneEsc, WithAnIntroducerIsEscAndThatKey) {
    decode("\x1bO");
    EXPECT_EQ(flush(), (Keys{0x011B, 0x184F}));
    decode("\x1b[");
    EXPECT_EQ(flush(), (Keys{0x011B, 0x1A5B}));
}

TEST_F(LoneEsc, LongerSequenceCutOffIsDropped) {
    EXPECT_EQ(decode("\x1b[1;"), Keys{});
    EXPECT_EQ(flush(), Keys{});
    EXPECT_EQ(decode("5A"), (Keys{0x0635, 0x1E41}));
    decode("\x1b]0;tit");
    EXPECT_EQ(flush(), Keys{});
    EXPECT_FALSE(decoder_.has_pending());
}

}  // namespace
}  // namespace display::terminal
