#include "display/window/window_settings.h"

#include "display/display_settings.h"

namespace display::window {
namespace {

bbs::MessageResult<Aspect> parse_aspect(const std::optional<std::string>& text) {
    static constexpr std::array<NamedChoice<Aspect>, 2> kNames = {{
        {"4:3", Aspect::FourByThree},
        {"square", Aspect::SquarePixels},
    }};
    return parse_named_choice(kAspectVariable, text, Aspect::SquarePixels, "shape", kNames);
}

}  // namespace

bbs::MessageResult<WindowSettings> parse_window_settings(const WindowEnvironment& environment) {
    BBS_TRY_LET(aspect, parse_aspect(environment.aspect));
    return WindowSettings{aspect};
}

}  // namespace display::window
