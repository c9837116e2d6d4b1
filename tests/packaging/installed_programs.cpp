#include "installed_programs.h"
#include "support/unprivileged_user.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "display/pictures/snapshot.h"

namespace packaging::testing {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
    return test_support::shell_quoted(path.string());
}

std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string failure(const std::string& what, const CommandRun& run) {
    return what + " (exit " + std::to_string(run.exit_code) + "): " + run.output;
}

const std::string kFaketime = faketime("2026-03-14 21:30:00");

}  // namespace

std::string check_zemfeed_and_zembran(const fs::path& bin_dir, const fs::path& dir) {
    const fs::path board = dir / "board";
    fs::create_directories(board);
    write_file(board / "zemfeed.ctl", "lastcall.bbs\r\nmailer.log\r\n");
    write_file(board / "zembran.ctl", "mailer.log\r\nbulletin.ans\r\n");
    write_file(board / "dupe.dat", "");
    write_file(board / "mailer.log", "");
    const CommandRun lastcall =
        run_command(std::string("'") + MAKE_LASTCALL + "' " + quoted(board / "lastcall.bbs") +
                    " '1|Edmund Farthingale|Ned|Quillmoor|33600|21:05|21:28'");
    if (lastcall.exit_code != 0) return failure("make-lastcall", lastcall);

    const CommandRun feed =
        run_command("cd " + quoted(board) + " && " + kFaketime + quoted(bin_dir / "zemfeed"));
    if (feed.exit_code != 0) return failure("zemfeed", feed);
    if (file_text(board / "dupe.dat").find("21:05") == std::string::npos)
        return "zemfeed did not mark the call as reported";
    const CommandRun bulletin =
        run_command("cd " + quoted(board) + " && " + kFaketime + quoted(bin_dir / "zembran"));
    if (bulletin.exit_code != 0) return failure("zembran", bulletin);
    if (bulletin.output.find("14-3-2026") == std::string::npos)
        return "zembran's start lines lack the date: " + bulletin.output;
    const std::string text = file_text(board / "bulletin.ans");
    if (text.find("TODAYS INCOMING CALLERS") == std::string::npos ||
        text.find("Edmund Farthingale") == std::string::npos) {
        return "the bulletin does not list the caller";
    }
    const CommandRun copies = run_command(quoted(bin_dir / "quillmoor-bulletin-copies") + " " +
                                          quoted(board / "bulletin.ans"));
    if (copies.exit_code != 0) return failure("quillmoor-bulletin-copies", copies);
    if (file_text(board / "bulletin.asc").find("Edmund Farthingale") == std::string::npos ||
        file_text(board / "bulletin.utf8.ans").find("TODAYS INCOMING CALLERS") == std::string::npos)
        return "the bulletin's copies do not list the caller";
    return "";
}

std::string check_advert(const fs::path& bin_dir, const fs::path& dir) {
    const fs::path shots = dir / "advert";
    fs::create_directories(shots);
    // The first key waits before the framed screen, the last before the scroller: each of them
    // shows for one pass.
    const CommandRun run = run_command("cd " + quoted(shots) +
                                       " && ADVERT_DISPLAY=headless "
                                       "ADVERT_KEYS=100:enter,8000:enter,8100:enter " +
                                       quoted(bin_dir / "advert"));
    if (run.exit_code != 0) return failure("advert", run);
    const auto end = display::pictures::read_snapshot(shots / "end.vga");
    if (!end) return "advert left no end snapshot";
    if (end->row_text(12).find("RING NOW") == std::string::npos)
        return "advert did not end on its closing line: " + end->row_text(12);
    return "";
}

std::string check_web_page(const fs::path& bin_dir, const fs::path& dir, const fs::path& bulletin,
                           const std::string& caller) {
    const fs::path page = dir / "page";
    // The board's contact settings, shell-quoted, go to the recording as they are.
    const auto make_page = [&](const std::string& settings) {
        return run_command(settings + " " + quoted(bin_dir / "quillmoor-web-page") + " " +
                           quoted(page) + " " + quoted(bulletin));
    };
    // A number the advert refuses makes no page at all.
    const CommandRun refused =
        make_page("ADVERT_PHONE=" + test_support::shell_quoted("not a number"));
    if (refused.exit_code != 2 || refused.output.find("ADVERT_PHONE") == std::string::npos)
        return failure("quillmoor-web-page with a bad number", refused);
    if (fs::exists(page)) return "a refused number left a page behind";
    const CommandRun run =
        make_page("ADVERT_PHONE=" + test_support::shell_quoted("+49 4321 123456") +
                  " ADVERT_PHONE_NATIONAL=" + test_support::shell_quoted("(04321) 123456") +
                  " ADVERT_NETWORKS=" + test_support::shell_quoted("fsxNet 21:1/100"));
    if (run.exit_code != 0) return failure("quillmoor-web-page", run);
    for (const char* name :
         {"index.html", "board.css", "advert.cast", "advert-cast.js", "asciinema-player.min.js",
          "asciinema-player.css", "favicon.png", "live.html", "live.js", "live.css",
          "telnet-client.js", "xterm.js", "xterm.css", "xterm-LICENSE.txt", "xterm-addon-image.js",
          "xterm-addon-image-LICENSE.txt", "quillmoor-vga.woff"}) {
        std::error_code error;
        const auto permissions = fs::status(page / name, error).permissions();
        if (error) return std::string("the page has no ") + name;
        if ((permissions & fs::perms::others_read) == fs::perms::none)
            return std::string("the web server may not read ") + name;
    }
    if (file_text(page / "index.html").find(caller) == std::string::npos)
        return "the page does not list " + caller;
    const std::string cast = file_text(page / "advert.cast");
    if (cast.find("(04321) 123456") == std::string::npos)
        return "the recording does not show the board's phone number";
    if (cast.find("fsxNet 21:1/100") == std::string::npos)
        return "the recording does not show the board's network";
    return "";
}

CommandRun run_window_without_desktop(const fs::path& bin_dir) {
    return run_command("env -u DISPLAY -u WAYLAND_DISPLAY ADVERT_DISPLAY=window " +
                       quoted(bin_dir / "advert"));
}

}  // namespace packaging::testing
