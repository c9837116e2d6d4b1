#pragma once
// The window module: the SDL2 half of the window display, a shared object of its own that the
// advert loads only when the window is asked for, so that the programs never need SDL2 or a
// desktop's libraries. It is installed beside the programs, in lib/quillmoor-bbs-tools/displays/
// of their prefix (a folder that is none of the linker's), by a package of its own.
//
// A module serves only the advert of its own version, as the screen's interface crosses between
// them: the module carries its version in a note of its file, which the loader reads and compares
// with its own before it loads the module, so that no code of another version ever runs in the
// advert, not even a constructor.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/result.h"
#include "display/window/window_screen.h"

namespace display::window {

// The module's place, from the directory that holds the advert.
inline constexpr char kWindowModuleFromBinDir[] =
    "../lib/quillmoor-bbs-tools/displays/advert-window.so";

// What the module exports, unmangled, so that the loader finds it by name.
inline constexpr char kOpenScreenSymbol[] = "quillmoor_open_window_screen";

// The version note: an ELF note (its owner's name and a type, then the version text with its NUL)
// in a section of its own, which the assembler marks as a note by its name.
inline constexpr char kVersionNoteOwner[] = "Quillmoor";
inline constexpr std::uint32_t kVersionNoteType = 1;

constexpr std::size_t note_padded(std::size_t size) {
    return (size + 3) / 4 * 4;
}

template <std::size_t N>
struct VersionNote {
    std::uint32_t owner_size = sizeof kVersionNoteOwner;
    std::uint32_t version_size = N;
    std::uint32_t type = kVersionNoteType;
    char owner[note_padded(sizeof kVersionNoteOwner)] = {};
    char version[note_padded(N)] = {};
};

// Placed in a module with [[gnu::section(".note.quillmoor.version"), gnu::used, gnu::aligned(4)]].
template <std::size_t N>
constexpr VersionNote<N> version_note(const char (&version)[N]) {
    VersionNote<N> note;
    for (std::size_t i = 0; i < sizeof kVersionNoteOwner; ++i)
        note.owner[i] = kVersionNoteOwner[i];
    for (std::size_t i = 0; i < N; ++i)
        note.version[i] = version[i];
    return note;
}

// Opens the window into `screen`: its screen, or SDL's reason when it cannot open.
using OpenScreenFunction = void (*)(const WindowOptions& options,
                                    bbs::MessageResult<std::unique_ptr<WindowScreen>>* screen);

}  // namespace display::window
