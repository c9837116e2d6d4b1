// Whole runs of the built advert with the board's own contact data set in the environment: each
// text in its cells on the framed screen, the contact screen and the closing line, a longer one
// centred where the built-in one stands, on the headless display and through a terminal (libvterm
// fed what the ANSI display sent); a bad value stops the program before anything runs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "display/cells/character_set.h"
#include "display/pictures/snapshot.h"
#include "support/temp_dir.h"
#include "vterm_screen.h"

namespace advert {
namespace {

using display::pictures::Snapshot;

// The framed screen is up from about 3.9 s to its key at 6 s, the contact screen from about 9.9 s
// to its key at 12.5 s; the run ends about 11 s after the scroller's key. Both snapshots fall in
// the visible phase of blinking text (16 retraces on, 16 off), which a terminal is shown.
constexpr char kKeys[] = "6000:enter,12500:enter,25000:enter";
constexpr char kSnapshots[] = "5200,11500";

int run_advert_in(const test_support::TempDir& dir, const std::string& settings,
                  const std::string& display) {
    const std::string command = "cd '" + dir.path().string() + "' && " + settings +
                                " ADVERT_DISPLAY=" + display + " ADVERT_KEYS='" + kKeys +
                                "' ADVERT_SNAPSHOTS='" + kSnapshots +
                                "' '" ADVERT_BINARY "' >out.txt 2>errors.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Snapshot read_snapshot(const test_support::TempDir& dir, const std::string& name) {
    const auto snapshot = display::pictures::read_snapshot(dir.path() / (name + ".vga"));
    if (!snapshot) return Snapshot{};
    return *snapshot;
}

// The text and one attribute of the cells from (column, row) on.
struct Placed {
    int column, row;
    std::string text;
    std::uint8_t attribute;
};

void expect_placed(const Snapshot& snapshot, const Placed& placed, const std::string& where) {
    ASSERT_EQ(snapshot.memory.size(), 4000u) << where;
    EXPECT_EQ(snapshot.row_text(placed.row).substr(placed.column - 1, placed.text.size()),
              placed.text)
        << where;
    for (std::size_t i = 0; i < placed.text.size(); ++i) {
        EXPECT_EQ(snapshot.attribute(placed.column + static_cast<int>(i), placed.row),
                  placed.attribute)
            << where << " column " << placed.column + i;
    }
}

// A board in the named networks' form whose texts take the built-in ones' cells, and one whose
// texts are longer and stand centred on those cells.
struct Board {
    const char* settings;
    Placed spaced_number, network_line, ring_now;
};

const Board kBoards[] = {
    {"ADVERT_PHONE='+1 555 123-4567' ADVERT_FIDONET=1:234/5678 ADVERT_RANET=-",
     {26, 17, "+ 1  5 5 5  1 2 3 - 4 5 6 7   ", 0x8C},
     {20, 16, " Fido 1:234/5678                  ", 0x03},
     {15, 0, " RING NOW - 555 123-4567 : The Quillmoor BBS", 0x8C}},
    {"ADVERT_PHONE='+55 11 91234-5678' ADVERT_PHONE_NATIONAL='(011) 91234-5678' "
     "ADVERT_NETWORKS='fsxNet 21:1/100, Fido 2:5020/1042.5@fidonet, RANet 88:4401/1'",
     {25, 17, "+ 5 5  1 1  9 1 2 3 4 - 5 6 7 8 ", 0x8C},
     {8, 16, " fsxNet 21:1/100 Fido 2:5020/1042.5@fidonet RANet 88:4401/1", 0x03},
     {13, 0, " RING NOW - (011) 91234-5678 : The Quillmoor BBS", 0x8C}},
};

// The ring-now line on the contact screen's row 5 and the closing line's row 12.
Placed on_row(Placed placed, int row) {
    placed.row = row;
    return placed;
}

TEST(AdvertWithTheBoardsContactData, EveryScreenShowsTheBoardsNumberAndNodes) {
    for (const Board& board : kBoards) {
        SCOPED_TRACE(board.settings);
        test_support::TempDir dir;
        ASSERT_EQ(run_advert_in(dir, board.settings, "headless"), 0) << dir.read("errors.txt");
        expect_placed(read_snapshot(dir, "5200"), board.spaced_number, "framed screen");
        expect_placed(read_snapshot(dir, "11500"), board.network_line, "contact screen");
        expect_placed(read_snapshot(dir, "11500"), on_row(board.ring_now, 5), "contact screen");
        expect_placed(read_snapshot(dir, "end"), on_row(board.ring_now, 12), "closing line");
    }
}

TEST(AdvertWithTheBoardsContactData, ACallersTerminalShowsTheTextsInTheirCells) {
    for (const Board& board : kBoards) {
        SCOPED_TRACE(board.settings);
        test_support::TempDir dir;
        ASSERT_EQ(run_advert_in(dir, board.settings, "ansi"), 0) << dir.read("errors.txt");
        struct Moment {
            const char* name;
            Placed placed;
        };
        for (const Moment& moment :
             {Moment{"5200", board.spaced_number}, Moment{"11500", board.network_line},
              Moment{"11500", on_row(board.ring_now, 5)},
              Moment{"end", on_row(board.ring_now, 12)}}) {
            display::testing::VtermScreen terminal;
            terminal.feed(dir.read(std::string(moment.name) + ".out"),
                          display::cells::CharacterSet::Cp437);
            const Placed& placed = moment.placed;
            const std::string row = terminal.row_text(placed.row);
            EXPECT_EQ(row.substr(placed.column - 1, placed.text.size()), placed.text)
                << moment.name;
            // Nothing else on the row but the framed screen's picture or blanks.
            if (placed.row != 17) {
                EXPECT_EQ(row.find_first_not_of(' ', placed.column - 1 + placed.text.size()),
                          std::string::npos)
                    << moment.name << ": " << row;
                EXPECT_EQ(row.substr(0, placed.column - 1), std::string(placed.column - 1, ' '))
                    << moment.name << ": " << row;
            }
        }
    }
}

TEST(AdvertWithTheBoardsContactData, ABadValueStopsItBeforeAnythingRuns) {
    struct Case {
        const char* settings;
        const char* reason;  // in the one line on standard error
    };
    for (const Case& c : {
             Case{"ADVERT_PHONE='+44 01632-960123'", "+CC AREA LOCAL"},
             Case{"ADVERT_FIDONET=2:250", "zone:net/node"},
             Case{"ADVERT_PHONE='+1 555 123-4567' ADVERT_RANET=88:4401/99x", "zone:net/node"},
             Case{"ADVERT_PHONE='+1 555 123-4567' ADVERT_PHONE_NATIONAL='(555) 123/4567'",
                  "in national form"},
             Case{"ADVERT_PHONE_NATIONAL='03-1234-5678'", "ADVERT_PHONE as well"},
             Case{"ADVERT_PHONE='+1 555 123-4567' ADVERT_PHONE_NATIONAL='1 2 3 4 5 6 7 8 9 0 1 2 "
                  "3 4 5 6 7 8 9 0'",
                  "room for 69"},
             Case{"ADVERT_FIDONET=1:234/5678 ADVERT_NETWORKS='fsxNet 21:1/100'", "set one form"},
             Case{"ADVERT_NETWORKS='fsxNet 21:1/100 Fido 2:5020/1042.5'", "LABEL ADDRESS"},
             Case{"ADVERT_NETWORKS='fsxNet 21:1/100, Fido 2:5020/1042.5, RANet 88:4401/999, "
                  "AmigaNet 39:170/1'",
                  "room for 69"},
         }) {
        test_support::TempDir dir;
        EXPECT_EQ(run_advert_in(dir, c.settings, "headless"), 2) << c.settings;
        const std::string errors = dir.read("errors.txt");
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_EQ(errors.rfind("ADVERT_", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_FALSE(dir.exists("5200.vga")) << c.settings;
        EXPECT_FALSE(dir.exists("end.vga")) << c.settings;
    }
}

}  // namespace
}  // namespace advert
