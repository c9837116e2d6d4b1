#include "tools/bulletin_ansi/ansi_reader.h"

#include <algorithm>

namespace bulletin_ansi {
namespace {

constexpr std::uint8_t kEscape = 0x1b;
constexpr std::uint8_t kEndOfFile = 0x1a;
constexpr std::uint8_t kWaitForEnter = 0x01;

bool is_picture_control(std::uint8_t code) {
    return (code >= 1 && code <= 6) || (code >= 16 && code <= 25) || (code >= 28 && code <= 31);
}

}  // namespace

bool AnsiReader::take(std::uint8_t byte, Piece& piece) {
    if (byte == kEndOfFile) state_ = State::Ended;
    switch (state_) {
        case State::Ended:
            return false;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Sequence;
                sequence_ = ControlSequence{};
                value_ = -1;
                return false;
            }
            state_ = State::Text;  // a lone ESC is passed over; the byte after it is text
            return take_text(byte, piece);
        case State::Sequence:
            return take_in_sequence(byte, piece);
        case State::Text:
            break;
    }
    return take_text(byte, piece);
}

bool AnsiReader::take_text(std::uint8_t byte, Piece& piece) {
    const bool wait_may_follow = after_step_back_;
    after_step_back_ = false;
    if (byte == kEscape) {
        state_ = State::Escape;
        return false;
    }
    piece.sequence = nullptr;
    if (byte == '\r') {
        piece.kind = PieceKind::CarriageReturn;
    } else if (byte == '\n') {
        piece.kind = PieceKind::LineFeed;
    } else if (byte == '\b') {
        piece.kind = PieceKind::Backspace;
    } else if (byte == kWaitForEnter && wait_may_follow) {
        piece.kind = PieceKind::WaitForEnter;
    } else if (byte >= 32 || is_picture_control(byte)) {
        piece.kind = PieceKind::Character;
        piece.character = byte;
    } else {
        return false;
    }
    return true;
}

bool AnsiReader::take_in_sequence(std::uint8_t byte, Piece& piece) {
    const auto keep_value = [this] {
        if (sequence_.count < kMaxParameters)
            sequence_.parameters[sequence_.count++] = std::max(value_, 0);
        value_ = -1;
    };
    if (byte >= '0' && byte <= '9') {
        value_ = std::min((value_ < 0 ? 0 : value_) * 10 + (byte - '0'), kMaxParameter);
    } else if (byte == ';') {
        keep_value();
    } else if (byte >= 0x3C && byte <= 0x3F) {
        if (sequence_.private_marker == 0) sequence_.private_marker = static_cast<char>(byte);
    } else if (byte >= 0x40 && byte <= 0x7E) {
        if (value_ >= 0 || sequence_.count > 0) keep_value();
        sequence_.final = static_cast<char>(byte);
        state_ = State::Text;
        after_step_back_ = sequence_.final == 'D' && sequence_.private_marker == 0;
        piece.kind = PieceKind::Sequence;
        piece.sequence = &sequence_;
        return true;
    }
    return false;  // intermediate and stray bytes inside a sequence are passed over
}

}  // namespace bulletin_ansi
