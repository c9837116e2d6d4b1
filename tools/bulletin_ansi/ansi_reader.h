#pragma once
// How the bulletin's ANSI is read, one byte at a time, as a BBS caller's terminal takes it: the
// characters it draws, the line and cursor controls, the control sequences (ESC [, parameters, a
// final byte), and the BBS's own code to wait for Enter. Everything that reads a bulletin reads it
// through here, so that the web page and the bulletin's copies for other callers agree on it.
//
// Characters are the printable bytes (32 to 255) and the picture characters below 32 that a code
// page 437 terminal draws (1 to 6, 16 to 25 and 28 to 31: the faces, the suits, the arrows). The
// byte 1 right after a step back (ESC [ D) is no face but the BBS's code to wait for Enter: the
// bulletin's prompt ends so, and the BBS takes it, the caller's terminal never gets it. CR, LF and
// BS are given as such; every other control byte, and an ESC that begins no control sequence, is
// passed over. The byte 26 is the end of the file, wherever it stands: nothing after it is read.
// Memory is fixed, whatever the bytes: a sequence keeps its first kMaxParameters parameters, each
// at most kMaxParameter.

#include <array>
#include <cstdint>
#include <string_view>

namespace bulletin_ansi {

inline constexpr int kMaxParameters = 16;
inline constexpr int kMaxParameter = 9999;

struct ControlSequence {
    std::array<int, kMaxParameters> parameters{};
    int count = 0;            // parameters kept; an empty one counts as 0
    char private_marker = 0;  // the first of < = > ? in it, or 0
    char final = 0;           // 64 to 126

    // Parameter `index` (from 0) when it is given and not 0, otherwise `fallback`.
    int parameter_or(int index, int fallback) const {
        return index < count && parameters[index] != 0 ? parameters[index] : fallback;
    }
};

enum class PieceKind : std::uint8_t {
    Character,
    CarriageReturn,
    LineFeed,
    Backspace,
    Sequence,
    WaitForEnter,
};

struct Piece {
    PieceKind kind = PieceKind::Character;
    std::uint8_t character = 0;                 // for Character: the code page 437 code
    const ControlSequence* sequence = nullptr;  // for Sequence: valid until the next byte
};

class AnsiReader {
  public:
    // Takes the next byte of the file; true when the byte ends a piece, which is then in `piece`.
    bool take(std::uint8_t byte, Piece& piece);
    // Whether the end-of-file mark has been met.
    bool ended() const { return state_ == State::Ended; }

  private:
    enum class State : std::uint8_t { Text, Escape, Sequence, Ended };
    bool take_text(std::uint8_t byte, Piece& piece);
    bool take_in_sequence(std::uint8_t byte, Piece& piece);

    State state_ = State::Text;
    ControlSequence sequence_;
    int value_ = -1;  // the parameter being read; -1 before its first digit
    bool after_step_back_ = false;
};

// Each piece of `bytes`, in order, to `on_piece`; the reader keeps its place between calls, so a
// file can be given in blocks.
template <class OnPiece>
void read_ansi(AnsiReader& reader, std::string_view bytes, OnPiece&& on_piece) {
    Piece piece;
    for (const char c : bytes) {
        if (reader.take(static_cast<std::uint8_t>(c), piece)) on_piece(piece);
        if (reader.ended()) return;
    }
}

}  // namespace bulletin_ansi
