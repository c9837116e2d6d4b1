#pragma once
// The two bytes that shape a DOS text file: CR ends a line, 26 (Ctrl-Z) ends the file.

namespace bbs {

inline constexpr char kCarriageReturnByte = 13;
inline constexpr char kEndOfFileMarkByte = 26;

}  // namespace bbs
