#pragma once
// display/terminal/door/: what the BBS tells the door about its caller, in the drop file it writes
// before it starts the door.
//
// The three drop files of the BBS packages that run doors, told apart by the file's name in any
// case: DOOR32.SYS (11 lines), DOOR.SYS in its 52-line form and DORINFO1.DEF (13 lines; any
// DORINFOn.DEF). Lines end with CR LF, or LF alone as some packages on Linux write them; an
// end-of-file mark (byte 26) ends the file. The door takes from it the caller's emulation, the
// time the caller has left, the node and, from DOOR32.SYS, the caller's socket.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/result.h"

namespace display::terminal::door {

inline constexpr char kDropFileVariable[] = "ADVERT_DROPFILE";
// What the door reads of a drop file at most; a larger file is none the BBS wrote.
inline constexpr std::size_t kMaxDropFileBytes = 64 * 1024;

enum class DropFileKind : std::uint8_t { Door32Sys, DoorSys, DorInfo };

// ASCII callers get plain text; every other emulation (ANSI, Avatar, RIP, ...) the ANSI door.
enum class CallerEmulation : std::uint8_t { Ascii, Ansi };

struct DropFile {
    DropFileKind kind = DropFileKind::Door32Sys;
    CallerEmulation emulation = CallerEmulation::Ansi;
    std::uint64_t seconds_left = 0;
    // DOOR32.SYS and DOOR.SYS name the node; DORINFO1.DEF does not.
    std::optional<std::uint64_t> node = {};
    // DOOR32.SYS with comm type 2 (telnet): the caller's socket as a handle of this process.
    std::optional<int> socket_handle = {};
};

// The kind of drop file a file name says, from its last component; none for any other name.
std::optional<DropFileKind> drop_file_kind(std::string_view path);

// The drop file's contents; `path` names the file in messages and tells its kind. The error is one
// line naming the variable, the file and the line at fault.
bbs::MessageResult<DropFile> parse_drop_file(std::string_view path, std::string_view contents);

}  // namespace display::terminal::door
