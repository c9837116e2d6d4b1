#pragma once
// The board's contact data as the advert shows it, each text in its place. A text as long as the
// screen's own (or shorter, padded with blanks) stands where the built-in one does, cell for cell;
// a longer one keeps that text's centre and grows to both sides, up to the room of its screen. The
// numbers and node addresses are the board's own, built in or set by the sysop
// (contact_settings.h).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace advert {

inline constexpr int kScreenColumns = 80;
// The contact screen and the closing line keep this many columns free at each edge of the screen.
inline constexpr int kContactScreenMargin = 2;

// Where a contact text stands on its screens.
struct TextRoom {
    int column;          // the first column of a text of `length` characters or fewer
    std::size_t length;  // such a text is padded with blanks to this length
    int first_column;    // the columns a longer text may take
    int last_column;
};

// The cells a longer text may take on each side of the screen's own text.
constexpr int cells_to_the_left(const TextRoom& room) {
    return room.column - room.first_column;
}
constexpr int cells_to_the_right(const TextRoom& room) {
    return room.last_column - (room.column + static_cast<int>(room.length) - 1);
}

// The longest text the room holds with the centre of the screen's own text kept: as many cells to
// the left as to the right, and one more to the side that has it.
constexpr std::size_t longest_text(const TextRoom& room) {
    const int left = cells_to_the_left(room), right = cells_to_the_right(room);
    return room.length + 2 * static_cast<std::size_t>(std::min(left, right)) +
           (left != right ? 1 : 0);
}

// The spaced phone number on row 17 of the framed screen: inside the window's frame, columns 8 to
// 72.
inline constexpr TextRoom kSpacedNumberRoom = {26, 30, 8, 72};
// The network line on row 16 of the contact screen.
inline constexpr TextRoom kNetworkLineRoom = {20, 34, 1 + kContactScreenMargin,
                                              kScreenColumns - kContactScreenMargin};
// The ring-now line on row 5 of the contact screen and on row 12 of the closing screen.
inline constexpr TextRoom kRingNowLineRoom = {15, 44, 1 + kContactScreenMargin,
                                              kScreenColumns - kContactScreenMargin};

// A contact text placed on its row: its characters and the column of the first.
struct PlacedText {
    std::array<char, kScreenColumns> characters{};
    std::uint8_t length = 0;
    std::uint8_t column = 0;

    constexpr std::string_view view() const { return {characters.data(), length}; }
};

// `text` in `room`, padded to the room's length; nothing when it is longer than the room holds.
constexpr std::optional<PlacedText> place_text(const TextRoom& room, std::string_view text) {
    if (text.size() > longest_text(room)) return std::nullopt;
    PlacedText placed;
    placed.length = static_cast<std::uint8_t>(std::max(text.size(), room.length));
    for (std::size_t i = 0; i < placed.length; ++i)
        placed.characters[i] = i < text.size() ? text[i] : ' ';
    // An odd cell goes to the roomier side.
    const int extra = placed.length - static_cast<int>(room.length);
    const bool left_roomier = cells_to_the_left(room) >= cells_to_the_right(room);
    const int to_the_left = left_roomier ? (extra + 1) / 2 : extra / 2;
    placed.column = static_cast<std::uint8_t>(room.column - to_the_left);
    return placed;
}

struct ContactTexts {
    // "+CC AREA LOCAL" with every character but a blank followed by a blank (the framed screen).
    PlacedText spaced_phone_number;
    // " LABEL ADDRESS" for each of the board's networks (the contact screen).
    PlacedText network_line;
    // " RING NOW - ", the number in national form, " : The Quillmoor BBS" (the contact screen and
    // the closing line).
    PlacedText ring_now_line;
};

// The Quillmoor BBS: +44 01632 960123, FidoNet 2:250/999, RANet 88:4401/999.
inline constexpr ContactTexts kBuiltInContact = {
    .spaced_phone_number = *place_text(kSpacedNumberRoom, "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 "),
    .network_line = *place_text(kNetworkLineRoom, " Fido 2:250/999 RANet 88:4401/999 "),
    .ring_now_line = *place_text(kRingNowLineRoom, " RING NOW - 01632 960123 : The Quillmoor BBS"),
};

}  // namespace advert
