#include "display/window/window_module_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "support/temp_dir.h"

namespace display::window {
namespace {

namespace fs = std::filesystem;

// A module the loader must refuse, and the start of the one line it says about it.
struct RefusedModule {
    const char* name;
    fs::path (*make)(const test_support::TempDir& dir);
    const char* message;
    friend void PrintTo(const RefusedModule& c, std::ostream* os) { *os << c.name; }
};

class RefusedWindowModule : public ::testing::TestWithParam<RefusedModule> {};

TEST_P(RefusedWindowModule, SaysWhyInOneLineAndOpensNothing) {
    const test_support::TempDir dir;
    const bbs::MessageResult<std::unique_ptr<WindowScreen>> screen =
        open_window_screen(GetParam().make(dir), {});
    ASSERT_FALSE(screen.ok());
    EXPECT_EQ(screen.error().text.rfind(GetParam().message, 0), 0u) << screen.error().text;
    EXPECT_EQ(screen.error().text.find('\n'), std::string::npos) << screen.error().text;
}

// A module of another version whose file lost its tail, as a copy cut short leaves it: its first
// `kept` bytes.
fs::path cut_short_module(const test_support::TempDir& dir, std::size_t (*kept)(std::size_t size)) {
    std::ifstream in(OTHER_VERSION_MODULE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return dir.write("advert-window.so", std::string_view(bytes).substr(0, kept(bytes.size())));
}

constexpr char kCannotBeLoaded[] = "the window display cannot be loaded (";

constexpr char kNotInstalled[] =
    "the window display is not installed (install the quillmoor-bbs-tools-window package";

INSTANTIATE_TEST_SUITE_P(
    Modules, RefusedWindowModule,
    ::testing::Values(
        RefusedModule{
            "NoneInstalled",
            [](const test_support::TempDir& dir) { return dir.path() / "advert-window.so"; },
            kNotInstalled},
        RefusedModule{"NoPlaceKnown", [](const test_support::TempDir&) { return fs::path(); },
                      kNotInstalled},
        RefusedModule{"NotASharedObject",
                      [](const test_support::TempDir& dir) {
                          return fs::path(dir.write("advert-window.so",
                                                    "\x7f"
                                                    "ELF\x02\x01junk"));
                      },
                      kCannotBeLoaded},
        // Loaded, either would end the advert with SIGBUS when a page past the end is touched.
        RefusedModule{"CutInItsCode",
                      [](const test_support::TempDir& dir) {
                          return cut_short_module(dir, [](std::size_t size) { return size / 2; });
                      },
                      kCannotBeLoaded},
        RefusedModule{"CutInItsSectionHeaders",
                      [](const test_support::TempDir& dir) {
                          return cut_short_module(dir, [](std::size_t size) { return size - 1; });
                      },
                      kCannotBeLoaded},
        // Opened for reading, a FIFO would wait for a writer that never comes.
        RefusedModule{"AFifoAtItsName",
                      [](const test_support::TempDir& dir) {
                          const fs::path fifo = dir.path() / "advert-window.so";
                          EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                          return fifo;
                      },
                      kCannotBeLoaded},
        RefusedModule{"ADirectoryAtItsName",
                      [](const test_support::TempDir& dir) {
                          fs::create_directory(dir.path() / "advert-window.so");
                          return dir.path() / "advert-window.so";
                      },
                      kCannotBeLoaded},
        // Both modules abort in a constructor: they must be refused before any of their code runs.
        RefusedModule{
            "ALibraryWithoutItsEntryPoints",
            [](const test_support::TempDir&) { return fs::path(SHARED_LIBRARY_WITHOUT_ENTRY); },
            "the window display at "},
        RefusedModule{"AnotherVersionsModule",
                      [](const test_support::TempDir&) { return fs::path(OTHER_VERSION_MODULE); },
                      "the window display at "}),
    [](const ::testing::TestParamInfo<RefusedModule>& c) { return std::string(c.param.name); });

TEST(RefusedWindowModule, AnotherVersionIsNamedWithTheVersionWanted) {
    const bbs::MessageResult<std::unique_ptr<WindowScreen>> screen =
        open_window_screen(OTHER_VERSION_MODULE, {});
    ASSERT_FALSE(screen.ok());
    EXPECT_NE(screen.error().text.find(std::string("is not of version ") + PACKAGE_VERSION),
              std::string::npos)
        << screen.error().text;
}

TEST(RefusedWindowModule, IsNamedQuotedWhateverIsWrong) {
    const test_support::TempDir dir;
    const fs::path path = cut_short_module(dir, [](std::size_t size) { return size / 2; });
    const bbs::MessageResult<std::unique_ptr<WindowScreen>> screen = open_window_screen(path, {});
    ASSERT_FALSE(screen.ok());
    EXPECT_NE(screen.error().text.find('"' + path.string() + '"'), std::string::npos)
        << screen.error().text;
}

TEST(InstalledWindowModule, IsBesideTheProgramsInTheirPrefix) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(installed_window_module(), program.parent_path().parent_path() /
                                             "lib/quillmoor-bbs-tools/displays/advert-window.so");
}

}  // namespace
}  // namespace display::window
