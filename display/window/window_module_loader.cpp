#include "display/window/window_module_loader.h"

#include <dlfcn.h>

#include <string>
#include <system_error>

#include "common/quoted_value.h"
#include "display/window/module_file.h"

namespace display::window {
namespace {

inline constexpr char kWindowPackage[] = "quillmoor-bbs-tools-window";

std::string loader_error() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown reason";
}

}  // namespace

std::filesystem::path installed_window_module() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / kWindowModuleFromBinDir).lexically_normal();
}

bbs::MessageResult<std::unique_ptr<WindowScreen>> open_window_screen(
    const std::filesystem::path& module, const WindowOptions& options) {
    std::error_code error;
    if (module.empty() || !std::filesystem::exists(module, error))
        return bbs::error_message(std::string("the window display is not installed (install the ") +
                                  kWindowPackage +
                                  " package; a build from source needs libsdl2-dev)");
    const std::string named = bbs::quoted_value(module.string());
    auto file = open_module_file(module);
    if (!file.ok())
        return bbs::error_message("the window display cannot be loaded (" + named + " " +
                                  file.error().text + ")");
    // Read from the file: a module of another version is refused before any of its code runs.
    auto version = module_version(*file);
    if (!version.ok())
        return bbs::error_message("the window display cannot be loaded (" + named + " " +
                                  version.error().text + ")");
    if (*version != BBS_VERSION)
        return bbs::error_message("the window display at " + named + " is not of version " +
                                  BBS_VERSION + " (install the " + kWindowPackage +
                                  " package of this version)");
    // The descriptor checked is the file loaded, whatever has since been put at its name. Never
    // closed: a screen it opened may live until the process ends.
    const std::string checked_file = "/proc/self/fd/" + std::to_string(file->get());
    void* handle = dlopen(checked_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return bbs::error_message("the window display cannot be loaded (" + loader_error() + ")");
    const auto open = reinterpret_cast<OpenScreenFunction>(dlsym(handle, kOpenScreenSymbol));
    if (open == nullptr)
        return bbs::error_message("the window display cannot be loaded (" + loader_error() + ")");
    bbs::MessageResult<std::unique_ptr<WindowScreen>> screen =
        bbs::error_message("the window display opened nothing");
    open(options, &screen);
    return screen;
}

}  // namespace display::window
