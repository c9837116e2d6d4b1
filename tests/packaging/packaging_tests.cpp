// The software as a sysop installs it: manual pages that render cleanly, an install tree with
// every file where Debian keeps it, and a Debian package whose programs run from where it puts
// them.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "installed_programs.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace packaging {
namespace {

namespace fs = std::filesystem;
using testing::run_command;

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

const std::set<std::string> kInstalledFiles = {
    "usr/bin/advert",
    "usr/bin/zembran",
    "usr/bin/zemfeed",
    "usr/share/applications/quillmoor-advert.desktop",
    "usr/share/doc/quillmoor-bbs-tools/README.md",
    "usr/share/doc/quillmoor-bbs-tools/changelog.gz",
    "usr/share/doc/quillmoor-bbs-tools/copyright",
    "usr/share/doc/quillmoor-bbs-tools/examples/aftercall.sh",
    "usr/share/doc/quillmoor-bbs-tools/examples/zembran.ctl",
    "usr/share/doc/quillmoor-bbs-tools/examples/zemfeed.ctl",
    "usr/share/icons/hicolor/64x64/apps/quillmoor-advert.png",
    "usr/share/man/man1/zembran.1.gz",
    "usr/share/man/man1/zemfeed.1.gz",
    "usr/share/man/man6/advert.6.gz",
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

INSTANTIATE_TEST_SUITE_P(Pages, ManPage, ::testing::Values("zembran.1", "zemfeed.1", "advert.6"),
                         [](const ::testing::TestParamInfo<const char*>& page) {
                             return fs::path(page.param).stem().string();
                         });

TEST(InstallTree, PutsEveryFileInItsPlaceAndTheProgramsRunFromThere) {
    test_support::TempDir dir;
    const fs::path root = dir.path() / "root";
    const auto install = run_command(std::string("cmake --install '") + BUILD_DIR + "' --prefix " +
                                     quoted(root / "usr"));
    ASSERT_EQ(install.exit_code, 0) << install.output;
    EXPECT_EQ(files_below(root), kInstalledFiles);
    const fs::path bin = root / "usr/bin";
    EXPECT_EQ(testing::check_zemfeed_and_zembran(bin, dir.path()), "");
    EXPECT_EQ(testing::check_advert(bin, dir.path()), "");
    // The man pages are found where man looks for them.
    const auto man = run_command("MANPATH=" + quoted(root / "usr/share/man") + " man -w advert");
    EXPECT_EQ(man.output, (root / "usr/share/man/man6/advert.6.gz").string() + "\n");
}

TEST(DebianPackage, HasItsDependenciesAndItsProgramsRunFromWhereItPutsThem) {
    test_support::TempDir dir;
    const auto cpack = run_command("cd " + quoted(dir.path()) + " && cpack -G DEB --config '" +
                                   BUILD_DIR + "/CPackConfig.cmake' -B " + quoted(dir.path()));
    ASSERT_EQ(cpack.exit_code, 0) << cpack.output;
    const fs::path deb =
        dir.path() / (std::string("quillmoor-bbs-tools_") + PACKAGE_VERSION + "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << cpack.output;

    const auto depends = run_command("dpkg-deb -f " + quoted(deb) + " Depends");
    EXPECT_EQ(depends.output.rfind("seabios, ", 0), 0u) << depends.output;
    for (const char* library : {"libc6 ", "libpng16-16 ", "libgif7 ", "zlib1g "})
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
    // Kitty pictures are packed by zlib; no image library is needed for them.
    EXPECT_EQ(depends.output.find("libchafa"), std::string::npos) << depends.output;
    EXPECT_EQ(run_command("dpkg-deb -f " + quoted(deb) + " Version").output,
              std::string(PACKAGE_VERSION) + "\n");

    const fs::path root = dir.path() / "root";
    const auto unpack = run_command("dpkg -x " + quoted(deb) + " " + quoted(root));
    ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
    EXPECT_EQ(files_below(root), kInstalledFiles);
    const fs::path bin = root / "usr/bin";
    EXPECT_EQ(testing::check_zemfeed_and_zembran(bin, dir.path()), "");
    EXPECT_EQ(testing::check_advert(bin, dir.path()), "");
    // Stripped, as lintian wants them.
    const auto symbols = run_command("nm " + quoted(bin / "zembran"));
    EXPECT_NE(symbols.output.find("no symbols"), std::string::npos) << symbols.output;

    if (!have("lintian")) GTEST_SKIP() << "lintian is not installed (scripts/setup installs it)";
    const auto lintian = run_command("lintian --fail-on error " + quoted(deb));
    EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
}

}  // namespace
}  // namespace packaging
