// The scan of the mailer's log, one small log per behaviour: which calls it lists, with which
// time, speed, caller and location, and how the skips use up lines. Every log is scanned through
// read buffers of several sizes, so that each rule also holds across a buffer boundary, and read
// ahead by other threads as well as by the reader itself.

#include "bulletin/log_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_opening.h"
#include "temp_dir.h"

namespace bbs::zembran {
namespace {

using testing::TempDir;

// With a buffer of 1 byte, a boundary falls between any two bytes of the log. 3, 16 and 100 put
// the boundaries inside the day field, the time and the text at changing places, and the last is
// the size the reader uses by default. A ScanCase passes only if all five give the same outcome,
// once for each Reading.
constexpr std::size_t kBufferSizes[] = {1, 3, 16, 100, LogReader::kDefaultBufferSize};

// --- Log lines, in the mailer's layout: day, month, a blank, a 9-character time, the text. ---

std::string dated(std::string_view day_month, std::string_view time, std::string_view text) {
    // The blank after the time belongs to the 9-character time field: "18:46:15" is 8 characters,
    // which is why expected rows read "18:46:15 |" with a blank before the bar. With a 5-character
    // day and month, the text starts at column 16.
    return std::string(day_month) + " " + std::string(time) + " " + std::string(text) + "\r\n";
}
// The scan gives the speed right-aligned in six characters, so "CONNECT 14400" becomes " 14400"
// and "CONNECT 9600" becomes "  9600". Nothing after CONNECT gives an empty field, not six blanks.
std::string incoming(std::string_view day_month = "23/06",
                     std::string_view connect = "CONNECT 14400") {
    return dated(day_month, "18:46:12", "  Incoming call: " + std::string(connect));
}
// This line must directly follow the incoming call, because the scan takes whatever line comes
// next as the kind. "Human caller", "! Running event" and "Handshake" drop the call; other texts,
// such as the default here, let it go on to the SysOp line.
std::string kind(std::string_view day_month = "23/06", std::string_view what = "Remote caller") {
    return dated(day_month, "18:46:14", what);
}
std::string sysop(std::string_view day_month = "23/06", std::string_view time = "18:46:15",
                  std::string_view caller = "Mavis Grubbins, Greenford") {
    // The caller text begins right behind the marker "SysOp" and stops before the comma, so the
    // colon and blank stay in the row as ": Mavis Grubbins". They also count towards the limit of
    // 20 characters, which leaves 18 for the name itself.
    return dated(day_month, time, "SysOp: " + std::string(caller));
}
// The default location ends with a comma because the scan needs one to find the end of the field.
// The blank after "System:" is kept, hence " Greenford" in the rows.
std::string system(std::string_view day_month = "23/06", std::string_view location = "Greenford,") {
    return dated(day_month, "18:46:15", "System: " + std::string(location));
}
// The four lines must keep this order, since the scan looks for the kind, the SysOp line and the
// System line one after the other once it has met an incoming call.
std::string block(std::string_view day_month = "23/06") {
    return incoming(day_month) + kind(day_month) + sysop(day_month) + system(day_month);
}
// Put in front of a block, this line is the one that a month or day skip uses up, so that the
// incoming call behind it is still read. Among lines of the day it serves as a line that is no
// call.
std::string noise(std::string_view day_month = "23/06") {
    return dated(day_month, "18:40:00", " Begin, FrontDoor 2.12");
}

// Many days' worth of another day's lines, each group opened by an empty line and a feeder's
// first report line, which is no call: long enough for the skips' fast ways through the buffer.
std::string other_day_groups(std::string_view day_month = "22/06") {
    std::string lines;
    // 40 groups make 160 lines and about 4,800 bytes, which is many times the four small buffer
    // sizes. When the day key is another day, each empty line ends the day skip, the report line
    // is then read for a call, and its foreign day starts the skip anew.
    for (int group = 0; group < 40; ++group) {
        lines += "\r\n" + std::string(day_month) + " 18:46:RA Zembran reports BBS call\r\n";
        // The run of further lines goes from none to four and starts over, so an empty line
        // sometimes comes straight after the report line and sometimes after a longer stretch to
        // skip.
        for (int line = 0; line < group % 5; ++line)
            lines += noise(day_month);
    }
    return lines;
}

// --- The row of the example block, as the scan hands it over. ---

constexpr const char* kExampleRow = "18:46:15 | 14400|: Mavis Grubbins| Greenford";

struct ScanOutcome {
    std::vector<std::string> rows;  // time_field|connect_speed|caller_text|location_text
    // Taken from the run state and not from the number of rows, so a count that drifts from the
    // rows handed over makes the comparison fail.
    std::int32_t calls_listed = 0;
    std::string day_key;  // the day key at the end
    friend bool operator==(const ScanOutcome&, const ScanOutcome&) = default;
};

// GoogleTest finds this by the argument's namespace and prints a failed comparison with it,
// instead of dumping the object's bytes.
void PrintTo(const ScanOutcome& outcome, std::ostream* os) {
    *os << "N=" << outcome.calls_listed << " S=\"" << outcome.day_key << "\" rows:";
    for (const auto& row : outcome.rows)
        *os << " [" << row << "]";
}

// Stands in for the listing that scan_log hands its calls to, and keeps them in the order they
// arrive, so the tests check order as well as content.
class RecordedRows final : public CallListing {
  public:
    // The fields are copied into a string of their own, so the recorded row does not depend on the
    // CallRow after the return. The bars keep empty fields visible: "18:46:15 ||: Mavis Grubbins|
    // Greenford" has no speed. The empty result reports success, and the scan goes on.
    RunResult<> list_call(const CallRow& row) override {
        rows.push_back(std::string(row.time_field) + "|" + std::string(row.connect_speed) + "|" +
                       std::string(row.caller_text) + "|" + std::string(row.location_text));
        return {};
    }
    std::vector<std::string> rows;
};

enum class Reading { ByTheReader, Ahead };

// Runs one whole scan over a fresh file, reader and state, so no scan can affect the next. The
// default keys select 23/06; the month key carries its slash, as it stands in the log line behind
// the day.
ScanOutcome scan(std::string_view log_bytes, std::size_t buffer_size,
                 Reading reading = Reading::ByTheReader, std::string_view day = "23",
                 std::string_view month = "/06") {
    TempDir dir;
    auto file = open_for_reading(dir.write("log", log_bytes));
    EXPECT_TRUE(file.ok());
    // The last argument is the log size from which other threads read ahead. With 0 even these
    // small logs take that way; otherwise the reader's own default decides.
    LogReader log(std::move(*file), buffer_size,
                  reading == Reading::Ahead ? 0 : LogReader::kReadAheadFrom);
    // The two keys and the marker must be set before the scan starts. The scan changes the state
    // as it runs: it counts the listed calls and replaces the day key with the day of a listed
    // call's System line.
    RunState state;
    state.day_key = day;
    state.month_key = month;
    state.sysop_marker = "SysOp";
    RecordedRows rows;
    const RunResult<> scanned = scan_log(log, state, rows);
    EXPECT_TRUE(scanned.ok());
    // This also holds for logs with an end-of-file mark: the reader must report the end at the
    // mark, although more bytes follow it in the file.
    auto end = log.at_end();
    EXPECT_TRUE(end.ok() && *end) << "the scan returns at the end of the log";
    return {rows.rows, state.calls_listed, std::string(state.day_key.view())};
}

// The default final key is the one scan() starts with, so a case names a key only where a listed
// call has changed it. The expected count is not given here, as the test derives it from the rows.
struct ScanCase {
    const char* name;
    std::string log;
    std::vector<std::string> rows;
    std::string final_day_key = "23";
};

// The suites have no name generator, so GoogleTest numbers their tests; this puts the readable
// name beside the number.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class LogScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LogScan, ListsTheCallsOfTheDay) {
    const ScanCase& c = GetParam();
    const ScanOutcome expected{c.rows, static_cast<std::int32_t>(c.rows.size()), c.final_day_key};
    for (std::size_t buffer : kBufferSizes) {
        // A failure inside the loop would otherwise not tell which buffer size it belongs to.
        SCOPED_TRACE("buffer of " + std::to_string(buffer));
        EXPECT_EQ(scan(c.log, buffer), expected);
        EXPECT_EQ(scan(c.log, buffer, Reading::Ahead), expected) << "read ahead";
    }
}

// A block without a line before it lists nothing because its incoming call is the line used up.
// The kind, SysOp and System lines left over are then read for a call, and none of them is one.
INSTANTIATE_TEST_SUITE_P(
    Layout, LogScan,
    ::testing::Values(
        ScanCase{"empty log", "", {}},
        ScanCase{"the example block after a line of the day", noise() + block(), {kExampleRow}},
        // The first line of the month ends the month skip and is used up.
        ScanCase{"the example block alone lists nothing", block(), {}},
        ScanCase{"two calls in log order",
                 noise() + block() + incoming("23/06", "CONNECT 2400") + kind() +
                     sysop("23/06", "19:02:00", "Ken Oddie, Oban") + system("23/06", "Oban,"),
                 {kExampleRow, "19:02:00 |  2400|: Ken Oddie| Oban"}},
        ScanCase{"lines of other days only", noise("22/06") + block("22/06") + block("24/06"), {}},
        ScanCase{
            "earlier months are skipped",
            noise("23/04") + block("23/04") + noise("23/05") + block("23/05") + noise() + block(),
            {kExampleRow}},
        ScanCase{"the first line of the month is used up by the month skip",
                 noise("23/05") + block(),
                 {}},
        ScanCase{
            "lines of earlier days are skipped",
            noise("21/06") + block("21/06") + noise("22/06") + block("22/06") + noise() + block(),
            {kExampleRow}},
        ScanCase{"the line that ends a day skip is used up",
                 noise("22/06") + block("22/06") + block(),
                 {}},
        // The month skip runs in the first pass only: later months are passed by day alone.
        ScanCase{"after the first pass only the day counts",
                 noise() + noise("23/07") + incoming("23/07") + kind("23/07") + sysop("23/07") +
                     system("23/07"),
                 {kExampleRow}}));

// In the case with the System line of 25/06, the key becomes 25, so the following block of 23/06
// is skipped. The noise line of 25/06 ends that skip and is used up, and the block after it gives
// the second row. Day fields compare as text: "**" sorts below "01" and "99" above "31", while "2"
// lies between them.
INSTANTIATE_TEST_SUITE_P(
    DaySkip, LogScan,
    ::testing::Values(
        // A day field below "01" ends the skip; the day key stays and the next line is read
        // for a call, whatever its day.
        ScanCase{"two asterisks end the skip",
                 noise("22/06") + "** mailer restarted\r\n" + block("22/06"),
                 {kExampleRow},
                 "22"},
        ScanCase{"an empty line ends the skip",
                 noise("22/06") + "\r\n" + block("22/06"),
                 {kExampleRow},
                 "22"},
        ScanCase{"a day field above 31 ends the skip",
                 noise("22/06") + "99 x\r\n" + block(),
                 {kExampleRow}},
        ScanCase{"a one-character line is a day and does not end the skip",
                 noise("22/06") + "2\r\n" + block(),
                 {}},
        ScanCase{"the day skip ends at the end of the log", noise("22/06") + noise("22/06"), {}},
        // An empty line read for a call leaves the day field empty, so the next pass skips
        // from the line after it: that line is used up.
        ScanCase{"an empty line read for a call", noise() + "\r\n" + block(), {}},
        ScanCase{"the System line's day becomes the day key",
                 noise() + incoming() + kind() + sysop() + system("25/06") + block() +
                     noise("25/06") + block("25/06"),
                 {kExampleRow, kExampleRow},
                 "25"},
        // Lines of the day that are no call each end a pass at the read for a call.
        ScanCase{"a line of another day after lines of the day starts a day skip",
                 noise() + noise() + noise("24/06") + block(),
                 {}},
        ScanCase{"after that day skip a call is listed again",
                 noise() + noise() + noise("24/06") + noise() + block(),
                 {kExampleRow}},
        ScanCase{"an incoming call of another day after lines of the day is listed",
                 noise() + noise() + block("24/06"),
                 {kExampleRow},
                 "24"},
        ScanCase{"a System line at the end of the log leaves an empty day key",
                 noise() + incoming() + kind() + sysop(),
                 {"18:46:15 | 14400|: Mavis Grubbins|"},
                 ""}));

// Where the SysOp line is missing, the row mixes two calls: speed 2400 from the first, caller and
// location from the block after it, which then gets no row of its own. In the column case, 22
// characters stand before the 38 x's, so the comma is at column 61, just out of reach.
INSTANTIATE_TEST_SUITE_P(
    Calls, LogScan,
    ::testing::Values(
        ScanCase{"a human caller is not listed",
                 noise() + incoming() + kind("23/06", "Human caller") + sysop() + system(),
                 {}},
        ScanCase{"a running event is not listed",
                 noise() + incoming() + kind("23/06", "! Running event") + sysop() + system(),
                 {}},
        ScanCase{"a mailer handshake is not listed",
                 noise() + incoming() + kind("23/06", "Handshake") + sysop() + system(),
                 {}},
        ScanCase{"the kind is compared in letter case",
                 noise() + incoming() + kind("23/06", "human caller") + sysop() + system(),
                 {kExampleRow}},
        ScanCase{"a SysOp line right after the incoming call is read as its kind",
                 noise() + incoming() + sysop("23/06", "18:46:15", "First Caller, Ely") + kind() +
                     sysop() + system(),
                 {kExampleRow}},
        ScanCase{"without a SysOp line the search runs on to the next one",
                 noise() + incoming("23/06", "CONNECT 2400") + kind() + noise() + block(),
                 {"18:46:15 |  2400|: Mavis Grubbins| Greenford"}},
        ScanCase{"without any SysOp line the call is not listed",
                 noise() + incoming() + kind() + noise() + noise(),
                 {}},
        ScanCase{"the time is the SysOp line's",
                 noise() + incoming() + kind() + sysop("23/06", "20:00:01") + system(),
                 {"20:00:01 | 14400|: Mavis Grubbins| Greenford"}},
        ScanCase{
            "caller without comma is empty",
            noise() + incoming() + kind() + sysop("23/06", "18:46:15", "Mavis Grubbins") + system(),
            {"18:46:15 | 14400|| Greenford"}},
        ScanCase{"a comma after column 60 is not seen",
                 noise() + incoming() + kind() +
                     sysop("23/06", "18:46:15", std::string(38, 'x') + ",") + system(),
                 {"18:46:15 | 14400|| Greenford"}},
        ScanCase{"caller of 30 characters keeps 20",
                 noise() + incoming() + kind() +
                     sysop("23/06", "18:46:15", "Gwendolyn Probert-Jones Esq., Oban") + system(),
                 {"18:46:15 | 14400|: Gwendolyn Probert-| Greenford"}},
        ScanCase{"location without comma is empty",
                 noise() + incoming() + kind() + sysop() + system("23/06", "Greenford"),
                 {"18:46:15 | 14400|: Mavis Grubbins|"}},
        ScanCase{"a SysOp line at the end of the log gives an empty location",
                 noise() + incoming() + kind() + sysop(),
                 {"18:46:15 | 14400|: Mavis Grubbins|"},
                 ""},
        ScanCase{"four-digit speed",
                 noise() + incoming("23/06", "CONNECT 9600") + kind() + sysop() + system(),
                 {"18:46:15 |  9600|: Mavis Grubbins| Greenford"}},
        ScanCase{"speed of an incoming call that ends with CONNECT",
                 noise() + incoming("23/06", "CONNECT") + kind() + sysop() + system(),
                 {"18:46:15 ||: Mavis Grubbins| Greenford"}},
        ScanCase{"lower-case incoming is no call",
                 noise() + dated("23/06", "18:46:12", "  incoming call: CONNECT 14400") + kind() +
                     sysop() + system(),
                 {}},
        ScanCase{"upper-case SYSOP is not the caller line",
                 noise() + incoming() + kind() + dated("23/06", "18:46:15", "SYSOP: Ken, Ely") +
                     system(),
                 {}},
        ScanCase{"the feeder's report block",
                 noise() + "\r\n23/06 18:46:RA Zembran reports BBS call\r\n"
                           "23/06 18:46:RA   Incoming call: CONNECT 14400\r\n"
                           "23/06 18:46:RA Remote caller detected\r\n"
                           "23/06 18:46:RA SysOp: Mavis Gr,\r\n"
                           "23/06 18:46:RA System: Ely,\r\n",
                 {"18:46:RA | 14400|: Mavis Gr| Ely"}},
        ScanCase{"empty lines and lines that are no call among another day's lines",
                 noise() + noise("22/06") + other_day_groups() + "\r\n" + block("22/06"),
                 {kExampleRow},
                 "22"},
        ScanCase{"a line of the day after an empty line is read for a call",
                 noise() + noise("22/06") + other_day_groups() + "\r\n" + noise() + block(),
                 {kExampleRow}},
        ScanCase{"an incoming call after an empty line among another day's lines",
                 noise() + noise("22/06") + other_day_groups() + "\r\n" + block("22/06") +
                     other_day_groups("21/06") + "\r\n" + block("21/06"),
                 {kExampleRow, kExampleRow},
                 "21"}));

// The text rules of the log as the scan meets them.
INSTANTIATE_TEST_SUITE_P(
    TextRules, LogScan,
    ::testing::Values(
        ScanCase{"lines may end with CR alone",
                 [] {
                     // std::erase changes the string in place and returns a count, so the log is
                     // built in a lambda called on the spot.
                     std::string log = noise() + block();
                     std::erase(log, '\n');
                     return log;
                 }(),
                 {kExampleRow}},
        ScanCase{"a lone LF does not end a line",
                 [] {
                     // Without any CR the whole log is a single line, which the month skip uses
                     // up, so there is nothing left to list.
                     std::string log = noise() + block();
                     std::erase(log, '\r');
                     return log;
                 }(),
                 {}},
        ScanCase{"nothing after an end-of-file mark is read",
                 noise() + block() + "\x1a" + block(),
                 {kExampleRow}},
        ScanCase{"an end-of-file mark in the middle of a block",
                 noise() + incoming() + kind() + "23/06 18:\x1a" + sysop() + system(),
                 {}},
        ScanCase{"the last line needs no line end",
                 noise() + incoming() + kind() + sysop() + "23/06 18:46:15 System: Ely,",
                 {"18:46:15 | 14400|: Mavis Grubbins| Ely"}},
        // A line of NUL bytes ends the month skip; the next line ends the day skip.
        ScanCase{
            "NUL bytes are ordinary characters",
            std::string("\0\0\0\r\n", 5) + noise() + block() + std::string("23/06 \0\0\r\n", 10),
            {kExampleRow}},
        ScanCase{
            "very long lines are cut to their fields",
            noise() + std::string(100000, 'z') + "\r\n" + noise() +
                incoming("23/06", "CONNECT 14400" + std::string(70000, '9')) + kind() +
                sysop("23/06", "18:46:15", "Mavis Grubbins, Greenford" + std::string(5000, ',')) +
                system("23/06", "Greenford," + std::string(90000, '.')),
            {kExampleRow}}));

// The rows that arbitrary bytes may produce are not predicted. The test checks the one call put in
// front, the count against the rows, and that both ways of reading agree.
TEST(LogScanBadInput, NeitherCrashesNorLoopsOnArbitraryBytes) {
    std::string log;
    std::uint32_t value = 2166136261u;
    for (int i = 0; i < 300000; ++i) {
        // The start value is fixed and unsigned arithmetic wraps, so every run gets the same bytes
        // and a failure can be repeated.
        value = (value ^ static_cast<std::uint32_t>(i)) * 16777619u;
        // Mostly plain bytes, and often the bytes the reading rules turn on.
        const char special[] = {'\r', '\n', '\0', ',', ' '};
        // A multiple of 7 picks one of the five special bytes, and other values give their
        // second-lowest byte. For example, 14 is a multiple of 7, and 14 / 7 % 5 is 2, which picks
        // the NUL.
        log += value % 7 == 0 ? special[value / 7 % 5] : static_cast<char>(value >> 8);
    }
    // The known call goes first, before arbitrary bytes can change the day key or start a skip, so
    // its row is certain.
    log.insert(0, noise() + block());
    // The reader stops at the first end-of-file mark, so one left in would keep the bytes behind
    // it from being scanned.
    std::erase(log, '\x1a');
    for (std::size_t buffer : {std::size_t{7}, LogReader::kDefaultBufferSize}) {
        const ScanOutcome outcome = scan(log, buffer);
        // This must stop the test on failure, because front() on an empty vector is undefined.
        ASSERT_FALSE(outcome.rows.empty());
        EXPECT_EQ(outcome.rows.front(), kExampleRow);
        EXPECT_EQ(outcome.calls_listed, static_cast<std::int32_t>(outcome.rows.size()));
        EXPECT_EQ(scan(log, buffer, Reading::Ahead), outcome) << "read ahead";
    }
}

// Both logs are one line of 200,000 bytes, since an LF alone ends nothing. The month skip has to
// carry that line across 48 boundaries of the 4096-byte buffer and then stop at the end with the
// day key untouched. The parentheses keep the commas in the braces from splitting the macro's
// arguments.
TEST(LogScanBadInput, ALogWithoutAnyLineEnd) {
    EXPECT_EQ(scan(std::string(200000, 'x'), 4096), (ScanOutcome{{}, 0, "23"}));
    EXPECT_EQ(scan(std::string(200000, '\n'), 4096), (ScanOutcome{{}, 0, "23"}));
}

TEST(LogScanCount, CountsBeyondThe16BitRange) {
    // A day of 40,000 listed calls: the total stays positive.
    std::string log = noise();
    // One line in front is enough for all the blocks: each System line sets the key to 23 again,
    // so no day skip comes between them to use up an incoming call.
    for (int i = 0; i < 40000; ++i)
        log += block();
    const ScanOutcome outcome = scan(log, LogReader::kDefaultBufferSize);
    // A signed 16-bit counter ends at 32,767 and would show 40,000 as -25,536.
    EXPECT_EQ(outcome.calls_listed, 40000);
}

}  // namespace
}  // namespace bbs::zembran
