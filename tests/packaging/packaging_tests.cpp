// The software as a sysop installs it: manual pages that render cleanly, an install tree with
// every file where Debian keeps it, and two Debian packages, the tools and the window display,
// whose programs run from where they put them, that a headless board installs without any of a
// desktop's libraries, and that dpkg installs and removes again cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "installed_programs.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace packaging {
namespace {

namespace fs = std::filesystem;
using testing::run_command;

constexpr bool kWindowModuleBuilt = WINDOW_MODULE_BUILT;
constexpr bool kFileProgramsLinkedAsC = FILE_PROGRAMS_LINKED_AS_C;

std::string quoted(const fs::path& path) {
    return test_support::shell_quoted(path.string());
}

bool have(const char* program) {
    return run_command(std::string("command -v ") + program).exit_code == 0;
}

// Every file below root, by its path from root.
std::set<std::string> files_below(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

const std::set<std::string> kToolsFiles = {
    "usr/bin/advert",
    "usr/bin/quillmoor-board-init",
    "usr/bin/quillmoor-bulletin-copies",
    "usr/bin/quillmoor-web-page",
    "usr/bin/zembran",
    "usr/bin/zemfeed",
    "usr/lib/quillmoor-bbs-tools/build-page",
    "usr/lib/quillmoor-bbs-tools/bulletin_html",
    "usr/lib/quillmoor-bbs-tools/door_gateway",
    "usr/lib/quillmoor-bbs-tools/page_folder",
    "usr/lib/quillmoor-bbs-tools/record-cast",
    "usr/share/doc/quillmoor-bbs-tools/README.md",
    "usr/share/doc/quillmoor-bbs-tools/changelog.gz",
    "usr/share/doc/quillmoor-bbs-tools/copyright",
    "usr/share/doc/quillmoor-bbs-tools/docs/advert.md",
    "usr/share/doc/quillmoor-bbs-tools/docs/door.md",
    "usr/share/doc/quillmoor-bbs-tools/docs/sysop.md",
    "usr/share/doc/quillmoor-bbs-tools/docs/web.md",
    "usr/share/doc/quillmoor-bbs-tools/examples/aftercall.sh",
    "usr/share/doc/quillmoor-bbs-tools/examples/lastcall.bbs",
    "usr/share/doc/quillmoor-bbs-tools/examples/mailer.log",
    "usr/share/doc/quillmoor-bbs-tools/examples/zembran.ctl",
    "usr/share/doc/quillmoor-bbs-tools/examples/zemfeed.ctl",
    "usr/share/man/man1/quillmoor-board-init.1.gz",
    "usr/share/man/man1/quillmoor-bulletin-copies.1.gz",
    "usr/share/man/man1/quillmoor-web-page.1.gz",
    "usr/share/man/man1/zembran.1.gz",
    "usr/share/man/man1/zemfeed.1.gz",
    "usr/share/man/man6/advert.6.gz",
    "usr/share/quillmoor-bbs-tools/web/asciinema-player.css",
    "usr/share/quillmoor-bbs-tools/web/asciinema-player.min.js",
    "usr/share/quillmoor-bbs-tools/web/board.css",
    "usr/share/quillmoor-bbs-tools/web/favicon.png",
    "usr/share/quillmoor-bbs-tools/web/index.html",
    "usr/share/quillmoor-bbs-tools/web/live.css",
    "usr/share/quillmoor-bbs-tools/web/live.html",
    "usr/share/quillmoor-bbs-tools/web/live.js",
    "usr/share/quillmoor-bbs-tools/web/quillmoor-vga.woff",
    "usr/share/quillmoor-bbs-tools/web/telnet-client.js",
    "usr/share/quillmoor-bbs-tools/web/xterm-LICENSE.txt",
    "usr/share/quillmoor-bbs-tools/web/xterm-addon-image-LICENSE.txt",
    "usr/share/quillmoor-bbs-tools/web/xterm-addon-image.js",
    "usr/share/quillmoor-bbs-tools/web/xterm.css",
    "usr/share/quillmoor-bbs-tools/web/xterm.js",
};

const std::set<std::string> kWindowFiles = {
    "usr/lib/quillmoor-bbs-tools/displays/advert-window.so",
    "usr/share/applications/quillmoor-advert.desktop",
    "usr/share/doc/quillmoor-bbs-tools-window/changelog.gz",
    "usr/share/doc/quillmoor-bbs-tools-window/copyright",
    "usr/share/icons/hicolor/64x64/apps/quillmoor-advert.png",
};

std::set<std::string> joined(std::set<std::string> files, const std::set<std::string>& more) {
    files.insert(more.begin(), more.end());
    return files;
}

// What the advert says when the window is asked for: without the window package it names the
// package; with it, the module is loaded and finds no desktop to open the window on.
constexpr char kWindowNotInstalled[] =
    "ADVERT_DISPLAY: the window display is not installed (install the "
    "quillmoor-bbs-tools-window package";
constexpr char kWindowWithoutDesktop[] = "ADVERT_DISPLAY: the window cannot open (no desktop";

// The packages' files, made once for the tests of this binary.
class DebianPackages : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new test_support::TempDir;
        const auto cpack =
            run_command("cd " + quoted(dir_->path()) + " && cpack -G DEB --config '" + BUILD_DIR +
                        "/CPackConfig.cmake' -B " + quoted(dir_->path()));
        cpack_output_ = new std::string(cpack.output);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete cpack_output_;
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(tools_deb())) << *cpack_output_;
        if (kWindowModuleBuilt) {
            ASSERT_TRUE(fs::exists(window_deb())) << *cpack_output_;
        }
    }

    static fs::path deb(const std::string& package) {
        return dir_->path() / (package + "_" + PACKAGE_VERSION + "_amd64.deb");
    }
    static fs::path tools_deb() { return deb("quillmoor-bbs-tools"); }
    static fs::path window_deb() { return deb("quillmoor-bbs-tools-window"); }
    static std::string field(const fs::path& package, const char* name) {
        return run_command("dpkg-deb -f " + quoted(package) + " " + name).output;
    }

    static inline test_support::TempDir* dir_ = nullptr;
    static inline std::string* cpack_output_ = nullptr;
    test_support::TempDir work_;
};

class ManPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPage, RendersWithoutWarningsAndNamesItsProgram) {
    const fs::path page = fs::path(MAN_DIR) / GetParam();
    const auto groff = run_command("groff -ww -man -Tutf8 " + quoted(page) + " >/dev/null");
    EXPECT_EQ(groff.exit_code, 0);
    EXPECT_EQ(groff.output, "") << "groff's warnings";
    // What man -l shows: the NAME line that apropos lists, the version and the headings.
    const auto shown = run_command("MANWIDTH=80 man -l " + quoted(page));
    EXPECT_EQ(shown.exit_code, 0) << shown.output;
    const std::string program = fs::path(GetParam()).stem().string();
    EXPECT_NE(shown.output.find(program + " - "), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find(PACKAGE_VERSION), std::string::npos) << "the version";
    for (const char* heading : {"SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "EXIT STATUS"}) {
        if (program != "advert" && std::string(heading) == "ENVIRONMENT") continue;
        EXPECT_NE(shown.output.find(heading), std::string::npos) << heading;
    }
    const auto lexgrog = run_command("lexgrog " + quoted(page));
    EXPECT_EQ(lexgrog.exit_code, 0) << lexgrog.output;
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPage,
                         ::testing::Values("zembran.1", "zemfeed.1", "advert.6",
                                           "quillmoor-web-page.1", "quillmoor-bulletin-copies.1",
                                           "quillmoor-board-init.1"),
                         [](const ::testing::TestParamInfo<const char*>& page) {
                             std::string name = fs::path(page.param).stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// zembran and zemfeed run for about a millisecond on a day's log: a C++ run-time library loaded
// and started would add half of that again. They need the C library alone (under the sanitizers
// they link their run time's libraries as every program does).
TEST(FilePrograms, NeedTheCLibraryAlone) {
    if (!kFileProgramsLinkedAsC) GTEST_SKIP() << "the sanitizers' build links them as C++ programs";
    for (const char* program : {"bulletin/zembran", "feeder/zemfeed"}) {
        const auto needed =
            run_command("readelf -d " + quoted(fs::path(BUILD_DIR) / program) + " | grep NEEDED");
        EXPECT_EQ(needed.exit_code, 0) << needed.output;
        EXPECT_NE(needed.output.find("[libc.so.6]"), std::string::npos) << needed.output;
        EXPECT_EQ(std::count(needed.output.begin(), needed.output.end(), '\n'), 1)
            << program << " needs more than the C library:\n"
            << needed.output;
    }
}

TEST(InstallTree, PutsEveryFileInItsPlaceAndTheProgramsRunFromThere) {
    test_support::TempDir dir;
    const fs::path root = dir.path() / "root";
    const auto install = run_command(std::string("cmake --install '") + BUILD_DIR + "' --prefix " +
                                     quoted(root / "usr"));
    ASSERT_EQ(install.exit_code, 0) << install.output;
    EXPECT_EQ(files_below(root),
              kWindowModuleBuilt ? joined(kToolsFiles, kWindowFiles) : kToolsFiles);
    const fs::path bin = root / "usr/bin";
    EXPECT_EQ(testing::check_zemfeed_and_zembran(bin, dir.path()), "");
    EXPECT_EQ(testing::check_advert(bin, dir.path()), "");
    EXPECT_EQ(testing::check_web_page(bin, dir.path(), dir.path() / "board/bulletin.ans",
                                      "Edmund Farthingale"),
              "");
    // The man pages are found where man looks for them.
    const auto man = run_command("MANPATH=" + quoted(root / "usr/share/man") + " man -w advert");
    EXPECT_EQ(man.output, (root / "usr/share/man/man6/advert.6.gz").string() + "\n");
}

TEST_F(DebianPackages, TheToolsNeedNoDesktopAndTheWindowComesWithItsPackage) {
    const std::string tools = field(tools_deb(), "Depends");
    EXPECT_EQ(tools.rfind("seabios, ", 0), 0u) << tools;
    for (const char* library : {"libc6 ", "libpng16-16 ", "libgif7 ", "zlib1g "})
        EXPECT_NE(tools.find(library), std::string::npos) << tools;
    // Kitty pictures are packed by zlib; no image library is needed for them.
    EXPECT_EQ(tools.find("libchafa"), std::string::npos) << tools;
    EXPECT_EQ(tools.find("libsdl"), std::string::npos) << tools;
    EXPECT_EQ(field(tools_deb(), "Suggests"), "quillmoor-bbs-tools-window\n");
    EXPECT_EQ(field(tools_deb(), "Version"), std::string(PACKAGE_VERSION) + "\n");
    if (!kWindowModuleBuilt) GTEST_SKIP() << "no window module in this build (SDL2 was missing)";
    // The window serves the advert of its own version only.
    const std::string window = field(window_deb(), "Depends");
    EXPECT_EQ(window.rfind(std::string("quillmoor-bbs-tools (= ") + PACKAGE_VERSION + "), ", 0), 0u)
        << window;
    EXPECT_NE(window.find("libsdl2-2.0-0 "), std::string::npos) << window;
}

// What apt brings with the tools on a server: the closure of their dependencies as the archive
// has it, whatever this machine has installed, holds nothing of SDL, X11, Wayland or DRM.
TEST_F(DebianPackages, AHeadlessBoardGetsNoDesktopLibraries) {
    if (run_command("apt-cache show seabios >/dev/null").exit_code != 0)
        GTEST_SKIP() << "apt knows no package lists here (apt-get update)";
    std::string depends = field(tools_deb(), "Depends");
    for (char& c : depends)
        if (c == ',' || c == '\n') c = ' ';
    // Version constraints go; the names stay.
    const auto closure = run_command(
        "apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks "
        "--no-replaces --no-enhances $(echo " +
        test_support::shell_quoted(depends) + " | sed 's/([^)]*)//g') | grep -v '^ ' | sort -u");
    ASSERT_EQ(closure.exit_code, 0) << closure.output;
    EXPECT_NE(closure.output.find("libpng16-16"), std::string::npos) << closure.output;
    for (const char* desktop : {"libsdl2", "libx11", "libxcb", "libwayland", "libdrm", "libgbm",
                                "libgl1", "libegl", "libvulkan", "libpulse", "libasound"})
        EXPECT_EQ(closure.output.find(desktop), std::string::npos) << desktop << " in\n"
                                                                   << closure.output;
}

TEST_F(DebianPackages, TheirProgramsRunFromWhereTheyPutThem) {
    const fs::path root = work_.path() / "root";
    const auto unpack = run_command("dpkg -x " + quoted(tools_deb()) + " " + quoted(root));
    ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
    EXPECT_EQ(files_below(root), kToolsFiles);
    const fs::path bin = root / "usr/bin";
    EXPECT_EQ(testing::check_zemfeed_and_zembran(bin, work_.path()), "");
    EXPECT_EQ(testing::check_advert(bin, work_.path()), "");
    EXPECT_EQ(testing::check_web_page(bin, work_.path(), work_.path() / "board/bulletin.ans",
                                      "Edmund Farthingale"),
              "");
    // Stripped, as lintian wants them.
    const auto symbols = run_command("nm " + quoted(bin / "zembran"));
    EXPECT_NE(symbols.output.find("no symbols"), std::string::npos) << symbols.output;

    const auto alone = testing::run_window_without_desktop(bin);
    EXPECT_EQ(alone.exit_code, 2);
    EXPECT_EQ(alone.output.rfind(kWindowNotInstalled, 0), 0u) << alone.output;
    EXPECT_EQ(std::count(alone.output.begin(), alone.output.end(), '\n'), 1) << alone.output;
    if (!kWindowModuleBuilt) return;

    const auto window = run_command("dpkg -x " + quoted(window_deb()) + " " + quoted(root));
    ASSERT_EQ(window.exit_code, 0) << window.output;
    EXPECT_EQ(files_below(root), joined(kToolsFiles, kWindowFiles));
    const auto loaded = testing::run_window_without_desktop(bin);
    EXPECT_EQ(loaded.exit_code, 2);
    EXPECT_EQ(loaded.output.rfind(kWindowWithoutDesktop, 0), 0u) << loaded.output;
}

// dpkg with a database of its own: it installs the tools, then the window, and removes them again
// to the last file.
TEST_F(DebianPackages, InstallAndRemoveCleanly) {
    const fs::path root = work_.path() / "root";
    const fs::path admin = work_.path() / "dpkg";
    fs::create_directories(root);
    fs::create_directories(admin / "updates");
    fs::create_directories(admin / "info");
    std::ofstream(admin / "status").flush();
    // The private database knows none of the system's packages, so the dependencies are not its.
    const std::string dpkg =
        "dpkg --force-not-root --force-depends --log=/dev/null --admindir=" + quoted(admin) +
        " --instdir=" + quoted(root) + " ";
    const auto status = [&](const char* package) {
        return run_command(dpkg + "-s " + package + " | sed -n 's/^Status: //p'").output;
    };
    const auto tools = run_command(dpkg + "-i " + quoted(tools_deb()));
    ASSERT_EQ(tools.exit_code, 0) << tools.output;
    EXPECT_EQ(status("quillmoor-bbs-tools"), "install ok installed\n");
    EXPECT_EQ(files_below(root), kToolsFiles);
    if (kWindowModuleBuilt) {
        const auto window = run_command(dpkg + "-i " + quoted(window_deb()));
        ASSERT_EQ(window.exit_code, 0) << window.output;
        EXPECT_EQ(files_below(root), joined(kToolsFiles, kWindowFiles));
        EXPECT_EQ(testing::run_window_without_desktop(root / "usr/bin")
                      .output.rfind(kWindowWithoutDesktop, 0),
                  0u);
        const auto removed = run_command(dpkg + "--purge quillmoor-bbs-tools-window");
        ASSERT_EQ(removed.exit_code, 0) << removed.output;
        EXPECT_EQ(files_below(root), kToolsFiles);
        EXPECT_EQ(testing::run_window_without_desktop(root / "usr/bin")
                      .output.rfind(kWindowNotInstalled, 0),
                  0u);
    }
    const auto removed = run_command(dpkg + "--purge quillmoor-bbs-tools");
    ASSERT_EQ(removed.exit_code, 0) << removed.output;
    EXPECT_EQ(files_below(root), std::set<std::string>{});
    EXPECT_EQ(status("quillmoor-bbs-tools"), "");
}

TEST_F(DebianPackages, AreLintianClean) {
    if (!have("lintian"))
        GTEST_SKIP() << "lintian is not installed (scripts/setup --tests installs it)";
    std::string packages = quoted(tools_deb());
    if (kWindowModuleBuilt) packages += " " + quoted(window_deb());
    const auto lintian = run_command("lintian --fail-on error " + packages);
    EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
}

}  // namespace
}  // namespace packaging
