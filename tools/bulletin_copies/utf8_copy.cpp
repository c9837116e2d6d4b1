#include "tools/bulletin_copies/utf8_copy.h"

#include <charconv>

#include "display/cells/cp437_characters.h"
#include "tools/bulletin_ansi/ansi_page.h"

namespace bulletin_copies {
namespace {

using bulletin_ansi::ControlSequence;
using bulletin_ansi::Piece;
using bulletin_ansi::PieceKind;

bool is_wrap_mode(const ControlSequence& sequence) {
    return sequence.private_marker == '?' && (sequence.final == 'h' || sequence.final == 'l') &&
           sequence.count == 1 && sequence.parameters[0] == 7;
}

void append_sequence(const ControlSequence& sequence, std::string& out) {
    out += "\x1b[";
    if (sequence.private_marker != 0) out += sequence.private_marker;
    for (int i = 0; i < sequence.count; ++i) {
        if (i > 0) out += ';';
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, sequence.parameters[i]).ptr;
        out.append(digits, end);
    }
    out += sequence.final;
}

}  // namespace

void append_utf8(const Piece& piece, std::string& out) {
    switch (piece.kind) {
        case PieceKind::Character:
            out +=
                display::cells::terminal_bytes(display::cells::CharacterSet::Utf8, piece.character);
            break;
        case PieceKind::CarriageReturn:
            out += '\r';
            break;
        case PieceKind::LineFeed:
            out += '\n';
            break;
        case PieceKind::Backspace:
            out += '\b';
            break;
        case PieceKind::WaitForEnter:
            out += '\x01';
            break;
        case PieceKind::Sequence:
            if (bulletin_ansi::draws_on_page(*piece.sequence) || is_wrap_mode(*piece.sequence))
                append_sequence(*piece.sequence, out);
            break;
    }
}

}  // namespace bulletin_copies
