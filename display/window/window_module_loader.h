#pragma once
// Loads the window module (window_module.h) and opens the window through it. Loaded once, the
// module stays for the rest of the process: the screens it made run its code.

#include <filesystem>
#include <memory>

#include "common/result.h"
#include "display/window/window_module.h"
#include "display/window/window_screen.h"

namespace display::window {

// Where the module is installed for this program: kWindowModuleFromBinDir from the directory of
// the running executable.
std::filesystem::path installed_window_module();

// The window, or one line that says what is wrong: a module that is not there names the package
// to install; one that cannot be loaded, is of another version or cannot open the window says why.
bbs::MessageResult<std::unique_ptr<WindowScreen>> open_window_screen(
    const std::filesystem::path& module, const WindowOptions& options);

}  // namespace display::window
