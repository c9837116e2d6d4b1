#include "display/window/window_module_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "temp_dir.h"

namespace display::window {
namespace {

namespace fs = std::filesystem;

// A module the loader must refuse, and the start of the one line it says about it.
struct RefusedModule {
    const char* name;
    fs::path (*make)(const testing::TempDir& dir);
    const char* message;
    friend void PrintTo(const RefusedModule& c, std::ostream* os) { *os << c.name; }
};

class RefusedWindowModule : public ::testing::TestWithParam<RefusedModule> {};

TEST_P(RefusedWindowModule, SaysWhyInOneLineAndOpensNothing) {
    const testing::TempDir dir;
    const OpenedScreen screen = open_window_screen(GetParam().make(dir), {});
    ASSERT_FALSE(screen.ok());
    EXPECT_EQ(screen.error().text.rfind(GetParam().message, 0), 0u) << screen.error().text;
    EXPECT_EQ(screen.error().text.find('\n'), std::string::npos) << screen.error().text;
}

constexpr char kNotInstalled[] =
    "the window display is not installed (install the quillmoor-bbs-tools-window package";

INSTANTIATE_TEST_SUITE_P(
    Modules, RefusedWindowModule,
    ::testing::Values(
        RefusedModule{"NoneInstalled",
                      [](const testing::TempDir& dir) { return dir.path() / "advert-window.so"; },
                      kNotInstalled},
        RefusedModule{"NoPlaceKnown", [](const testing::TempDir&) { return fs::path(); },
                      kNotInstalled},
        RefusedModule{"NotASharedObject",
                      [](const testing::TempDir& dir) {
                          return fs::path(dir.write("advert-window.so",
                                                    "\x7f"
                                                    "ELF\x02\x01junk"));
                      },
                      "the window display cannot be loaded ("},
        RefusedModule{
            "ALibraryWithoutItsEntryPoints",
            [](const testing::TempDir&) { return fs::path(SHARED_LIBRARY_WITHOUT_ENTRY); },
            "the window display at "},
        RefusedModule{"AnotherVersionsModule",
                      [](const testing::TempDir&) { return fs::path(OTHER_VERSION_MODULE); },
                      "the window display at "}),
    [](const ::testing::TestParamInfo<RefusedModule>& c) { return std::string(c.param.name); });

TEST(RefusedWindowModule, AnotherVersionIsNamedWithTheVersionWanted) {
    const OpenedScreen screen = open_window_screen(OTHER_VERSION_MODULE, {});
    ASSERT_FALSE(screen.ok());
    EXPECT_NE(screen.error().text.find(std::string("is not of version ") + PACKAGE_VERSION),
              std::string::npos)
        << screen.error().text;
}

TEST(InstalledWindowModule, IsBesideTheProgramsInTheirPrefix) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installed_window_module(), program.parent_path().parent_path() /
                                             "lib/quillmoor-bbs-tools/displays/advert-window.so");
}

}  // namespace
}  // namespace display::window
