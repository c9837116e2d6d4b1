#pragma once
// The window's own setting, checked with the others before anything runs: the shape of its
// picture (ADVERT_ASPECT).

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"

namespace display::window {

inline constexpr char kAspectVariable[] = "ADVERT_ASPECT";

// The shape of the window's picture.
enum class Aspect : std::uint8_t {
    SquarePixels,  // 720 x 400 text, 640 x 400 graphics
    FourByThree,   // as a VGA monitor showed both modes
};

// The variable as found; unset and empty both mean "not given".
struct WindowEnvironment {
    std::optional<std::string> aspect = {};
};

struct WindowSettings {
    Aspect aspect = Aspect::SquarePixels;  // ADVERT_ASPECT: "4:3" or "square"
};

bbs::MessageResult<WindowSettings> parse_window_settings(const WindowEnvironment& environment);

}  // namespace display::window
