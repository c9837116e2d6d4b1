// The skips of the scan walk lines through LogReader::skip_lines, which takes a fast way through
// lines that lie whole in the buffer. Whatever the bytes and the buffer size, it must read exactly
// the lines that plain fixed-width reads and line moves would read, and stop on the same one.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bulletin/carriage_return_search.h"
#include "bulletin/line_run_search.h"
#include "bulletin/log_reader.h"
#include "common/file_opening.h"
#include "temp_dir.h"

namespace bbs::zembran {
namespace {

using testing::TempDir;

constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, 63, 64, 65, 130, LogReader::kDefaultBufferSize};

LogReader reader_over(const TempDir& dir, std::string_view bytes, std::size_t buffer_size) {
    auto file = open_for_reading(dir.write("log", bytes));
    EXPECT_TRUE(file.ok());
    return LogReader(std::move(*file), buffer_size);
}

// Where a walk ended: the field of the line that ended it, and everything left after it.
struct Stop {
    std::string field;
    std::string rest;
    friend bool operator==(const Stop&, const Stop&) = default;
};

void PrintTo(const Stop& stop, std::ostream* os) {
    *os << "field \"" << stop.field << "\", " << stop.rest.size() << " bytes left";
}

std::string rest_of(LogReader& reader) {
    std::string rest;
    for (;;) {
        auto end = reader.at_end();
        EXPECT_TRUE(end.ok());
        if (*end) return rest;
        char chunk[16];
        auto taken = reader.read_field(chunk, sizeof chunk);
        EXPECT_TRUE(taken.ok());
        rest.append(chunk, *taken);
        if (*taken == 0) {
            rest += "<line end>";
            EXPECT_TRUE(reader.next_line().ok());
        }
    }
}

// Stops at a line starting "ST", or at a line shorter than the field.
bool go_on(std::string_view field) {
    return field != "ST" && field.size() == 2;
}

// The walk with plain fixed-width reads of N characters and line moves, as long as go_on holds.
template <std::size_t N, class GoOn>
Stop plain_walk_of(std::string_view bytes, std::size_t buffer_size, GoOn go_on) {
    TempDir dir;
    LogReader reader = reader_over(dir, bytes, buffer_size);
    ShortString<N> field;
    for (;;) {
        auto end = reader.at_end();
        EXPECT_TRUE(end.ok());
        if (*end) {
            field = "";
            break;
        }
        EXPECT_TRUE(reader.read(field).ok());
        EXPECT_TRUE(reader.next_line().ok());
        if (!go_on(field.view())) break;
    }
    return {std::string(field.view()), rest_of(reader)};
}

Stop plain_walk(std::string_view bytes, std::size_t buffer_size) {
    return plain_walk_of<2>(bytes, buffer_size, go_on);
}

Stop skip_walk(std::string_view bytes, std::size_t buffer_size) {
    TempDir dir;
    LogReader reader = reader_over(dir, bytes, buffer_size);
    ShortString<2> field;
    EXPECT_TRUE(reader.skip_lines(field, [](const ShortString<2>& f) { return go_on(f); }).ok());
    return {std::string(field.view()), rest_of(reader)};
}

// A small log, named for what it tries.
struct LogCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

class SkipLines : public ::testing::TestWithParam<LogCase> {};

TEST_P(SkipLines, ReadsTheSameLinesAsPlainReads) {
    for (std::size_t buffer : kBufferSizes) {
        SCOPED_TRACE("buffer of " + std::to_string(buffer));
        EXPECT_EQ(skip_walk(GetParam().bytes, buffer), plain_walk(GetParam().bytes, buffer));
    }
}

std::string long_lines(int count, std::size_t length) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += std::string(length, 'x') + "\r\n";
    return bytes + "ST stop\r\nafter\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipLines,
    ::testing::Values(LogCase{"empty file", ""},
                      LogCase{"stops at the marked line", "ab 1\r\ncd 2\r\nST 3\r\nef 4\r\n"},
                      LogCase{"lone LF is part of the line", "ab\ncd\r\nST\nx\r\nrest\r\n"},
                      LogCase{"LF after CR belongs to the line end", "ab\r\n\nST\r\nST\r\nrest"},
                      LogCase{"CR alone ends a line", "ab\rcd\rST\rrest\r"},
                      LogCase{"short line ends the walk", "ab\r\ncd\r\nx\r\nrest\r\n"},
                      LogCase{"empty line ends the walk", "ab\r\n\r\nrest\r\n"},
                      LogCase{"end of file without line end", "ab\r\ncd"},
                      LogCase{"runs to the end", "ab\r\ncd\r\nef\r\n"},
                      LogCase{"end-of-file mark in a line", "ab\r\ncd\x1aST\r\nrest\r\n"},
                      LogCase{"end-of-file mark at a line start", "ab\r\n\x1aST\r\n"},
                      LogCase{"CR as the very last byte", "ab\r\ncd\r"},
                      LogCase{"NUL bytes are ordinary", std::string("a\0\r\n\0\0\r\nST\r\n", 11)},
                      LogCase{"lines longer than a block", long_lines(5, 200)},
                      LogCase{"lines of exactly a block", long_lines(9, 62)},
                      LogCase{"one line longer than the buffer", long_lines(1, 300000)},
                      LogCase{"no line end at all", std::string(1000, 'q')}));

TEST(SkipLinesRandom, ReadsTheSameLinesAsPlainReadsOnRandomBytes) {
    std::mt19937 random(1997);
    // Few distinct bytes, so that line ends, LFs, marks and the stop text all come up often.
    constexpr char kAlphabet[] = {'S', 'T', '\r', '\n', 'a', '\r', 'S', '\x1a'};
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 400, ' ');
        for (char& byte : bytes)
            byte = kAlphabet[random() % (round % 2 ? 7 : 8)];
        for (std::size_t buffer : {1, 5, 64, 100, 4096}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(buffer));
            ASSERT_EQ(skip_walk(bytes, buffer), plain_walk(bytes, buffer));
        }
    }
}

// skip_lines_in_runs with a rule of exceptions, as the read for a call uses it: lines that begin
// like the last one passed go by unasked, unless they have an I in the column. The go_on here
// holds for lines of "05" but for those with "Inc" in the column and the two after it, so the
// rule's promise holds; the walk must stop where plain reads stop, with the same field. The
// column is tried near the start of a line and as far into it as the read for a call has it,
// where the search takes the bytes it checks from further on.
template <std::size_t Column>
bool of_05_but_no_inc(std::string_view field) {
    return field.substr(0, 2) == "05" &&
           field.substr(std::min<std::size_t>(field.size(), Column), 3) != "Inc";
}

template <std::size_t Column>
Stop plain_wide_walk(std::string_view bytes, std::size_t buffer_size) {
    return plain_walk_of<Column + 7>(bytes, buffer_size, of_05_but_no_inc<Column>);
}

template <std::size_t Column>
Stop rule_walk(std::string_view bytes, std::size_t buffer_size) {
    TempDir dir;
    LogReader reader = reader_over(dir, bytes, buffer_size);
    ShortString<Column + 7> field;
    using Rule = RunRule<2, Column, 'I'>;
    const auto walked = reader.skip_lines_in_runs<Rule>(
        field, [](const ShortString<Column + 7>& f) { return of_05_but_no_inc<Column>(f); });
    EXPECT_TRUE(walked.ok());
    return {std::string(field.view()), rest_of(reader)};
}

template <std::size_t Column>
void check_rule_walks(unsigned seed) {
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        // Mostly "05" lines, some with an I or "Inc" in the column, now and then a short line, a
        // line of another day, a lone CR or an end-of-file mark.
        std::string bytes;
        const std::size_t size = 64 + random() % 3000;
        while (bytes.size() < size) {
            const unsigned pick = random() % 60;
            bytes += pick == 0 ? "06" : pick == 1 ? "0" : "05";
            bytes += std::string(pick == 2 ? 1 : Column - 2, 'x');
            bytes += pick == 3 ? "Inc" : pick == 4 ? "Ixx" : pick == 5 ? "\r" : "xxx";
            bytes += std::string(random() % 60, 'y');
            if (pick == 6 && round % 3 == 0) bytes += '\x1a';
            bytes += pick == 7 ? "\r" : "\r\n";
        }
        for (std::size_t buffer : kBufferSizes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(buffer));
            ASSERT_EQ(rule_walk<Column>(bytes, buffer), plain_wide_walk<Column>(bytes, buffer));
        }
    }
}

TEST(SkipLinesInRuns, StopsWhereTheExceptionsStopPlainReads) {
    check_rule_walks<5>(2009);
    check_rule_walks<17>(1997);
}

// skip_lines_crossing may pass the line that ends the skip and the line after it, when crosses()
// holds for the line after; it is used where ending there, reading the line after and starting
// the skip again comes to the same. A caller that does exactly that by hand must therefore see
// the same stops, however the skip answers, as one that walks the lines with plain reads.
// It looks at the first 30 characters of a line only.
struct Crosses {
    static constexpr std::size_t kWidth = 30;
    bool operator()(std::string_view line) const {
        line = line.substr(0, kWidth);
        return line.find('y') == std::string_view::npos && !line.starts_with("ST");
    }
};

// A rule with a quick form: it holds for lines that begin with a field go_on passed (so not with
// "ST") unless they have a y in column 3, which is what its quick column and byte promise.
struct QuickCrosses {
    static constexpr std::size_t kWidth = 30;
    static constexpr std::size_t kQuickColumn = 3;
    static constexpr char kQuickException = 'y';
    bool operator()(std::string_view line) const {
        return !line.starts_with("ST") &&
               !(line.size() > kQuickColumn && line[kQuickColumn] == 'y');
    }
};

// The stops a caller sees: the field of each line that ended a skip and the text of the line
// after it, which did not let the skip go on, and then everything left.
template <class Rule, class Skip>
std::string crossing_walk(std::string_view bytes, std::size_t buffer_size, Skip skip) {
    const Rule crosses;
    TempDir dir;
    LogReader reader = reader_over(dir, bytes, buffer_size);
    std::string stops;
    ShortString<2> field;
    for (;;) {
        skip(reader, field);
        auto end = reader.at_end();
        EXPECT_TRUE(end.ok());
        if (*end) break;
        char line[1024];
        auto taken = reader.read_line_start(line, sizeof line);
        EXPECT_TRUE(taken.ok());
        if (crosses(std::string_view(line, *taken))) continue;
        stops.append("[").append(field.view()).append("|").append(line, *taken).append("]");
    }
    stops.append("[").append(field.view()).append("]").append(rest_of(reader));
    return stops;
}

template <class Rule>
std::string plain_crossing_walk(std::string_view bytes, std::size_t buffer_size) {
    return crossing_walk<Rule>(bytes, buffer_size, [](LogReader& reader, ShortString<2>& field) {
        for (;;) {
            auto end = reader.at_end();
            EXPECT_TRUE(end.ok());
            if (*end) {
                field = "";
                return;
            }
            EXPECT_TRUE(reader.read(field).ok());
            EXPECT_TRUE(reader.next_line().ok());
            if (!go_on(field)) return;
        }
    });
}

template <class Rule>
std::string fast_crossing_walk(std::string_view bytes, std::size_t buffer_size) {
    return crossing_walk<Rule>(bytes, buffer_size, [](LogReader& reader, ShortString<2>& field) {
        EXPECT_TRUE(reader
                        .skip_lines_crossing(
                            field, [](const ShortString<2>& f) { return go_on(f); }, Rule{})
                        .ok());
    });
}

// Runs of "05" lines with empty lines among them, as in a mailer's log, now and then a line that
// stops the skip or the crossing, and end-of-file marks inside runs and right after crossings.
std::string crossing_log(std::mt19937& random, bool with_marks) {
    std::string bytes;
    const std::size_t size = 64 + random() % 3000;
    while (bytes.size() < size) {
        const unsigned pick = random() % 80;
        if (pick < 8) {
            bytes += "\r\n";  // an empty line
            continue;
        }
        if (with_marks && pick == 8) {
            bytes += '\x1a';
            continue;
        }
        bytes += pick == 9 ? "06" : pick == 10 ? "ST" : pick == 11 ? "0" : "05";
        bytes += std::string(random() % 70, pick == 12 ? 'y' : 'x');
        bytes += pick == 13 ? "\r" : "\r\n";
    }
    return bytes;
}

TEST(SkipLinesCrossing, SeesTheSameStopsAsPlainReads) {
    std::mt19937 random(1990);
    for (int round = 0; round < 150; ++round) {
        const std::string bytes = crossing_log(random, round % 3 == 0);
        for (std::size_t buffer : kBufferSizes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(buffer));
            ASSERT_EQ(fast_crossing_walk<Crosses>(bytes, buffer),
                      plain_crossing_walk<Crosses>(bytes, buffer));
        }
    }
}

TEST(SkipLinesCrossing, AQuickRuleSeesTheSameStops) {
    std::mt19937 random(2026);
    for (int round = 0; round < 150; ++round) {
        const std::string bytes = crossing_log(random, round % 3 == 0);
        for (std::size_t buffer : kBufferSizes) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(buffer));
            ASSERT_EQ(fast_crossing_walk<QuickCrosses>(bytes, buffer),
                      plain_crossing_walk<QuickCrosses>(bytes, buffer));
        }
    }
}

class SkipLinesCrossingCases : public ::testing::TestWithParam<LogCase> {};

TEST_P(SkipLinesCrossingCases, SeesTheSameStopsAsPlainReads) {
    for (std::size_t buffer : kBufferSizes) {
        SCOPED_TRACE("buffer of " + std::to_string(buffer));
        EXPECT_EQ(fast_crossing_walk<Crosses>(GetParam().bytes, buffer),
                  plain_crossing_walk<Crosses>(GetParam().bytes, buffer));
    }
}

std::string run_of(int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i)
        bytes += "05 a line of the run\r\n";
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipLinesCrossingCases,
    ::testing::Values(
        LogCase{"crossed", run_of(9) + "\r\n05 crossed\r\n" + run_of(9) + "ST\r\nrest\r\n"},
        LogCase{"not crossed", run_of(9) + "\r\n05 y\r\n" + run_of(9) + "ST\r\nrest\r\n"},
        LogCase{"mark inside a run", run_of(9) + "05 a\x1a" + run_of(9) + "ST\r\n"},
        LogCase{"mark right after a crossing",
                run_of(9) + "\r\n05 crossed\r\n\x1a" + run_of(9) + "ST\r\n"},
        LogCase{"mark in the crossed line", run_of(9) + "\r\n05 cro\x1assed\r\n" + run_of(9)},
        LogCase{"mark right after the empty line", run_of(9) + "\r\n\x1a" + run_of(9)},
        LogCase{"CRs behind a mark", run_of(9) + "\r\n05 cr\x1a\r\n\r\n\r\n" + run_of(9)},
        LogCase{"crossed line ends the file", run_of(9) + "\r\n05 crossed"},
        LogCase{"crossed line ends with a CR alone", run_of(9) + "\r\n05 crossed\r"}));

TEST(CarriageReturnSearch, FindsEveryCarriageReturnOfABlock) {
    std::mt19937 random(6);
    for (int round = 0; round < 100; ++round) {
        char block[kSearchBlockSize];
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < kSearchBlockSize; ++i) {
            block[i] = static_cast<char>(random() % 4 == 0 ? '\r' : random() % 256);
            if (block[i] == '\r') expected |= std::uint64_t{1} << i;
        }
        EXPECT_EQ(carriage_returns_in_block(block), expected);
        EXPECT_EQ(carriage_returns_in_block_portable(block), expected);
    }
}

// What last_alike_line_end promises, the slow way: of the CRs from `from` on that it may look at,
// the last of the series that begins with the first one, each followed by LF and the prefix or
// let in by crossable, and ended by an end-of-file mark. Where the series ends at a CR, how far
// the search looked for the mark is its own choice, so that part is left out (kNoRun).
template <class Crossable>
RunEnd series_end(std::string_view bytes, std::size_t from, std::size_t looked_at,
                  std::string_view prefix, Crossable crossable) {
    std::size_t last = kNoRun;
    for (std::size_t i = from; i < looked_at; ++i) {
        if (bytes[i] == '\x1a') return {last, i, true};
        if (bytes[i] != '\r') continue;
        if ((bytes[i + 1] != '\n' || bytes.substr(i + 2, prefix.size()) != prefix) && !crossable(i))
            return {last, kNoRun, false};
        last = i;
    }
    return {last, looked_at, false};
}

// Compares a search's answer with the slow way's. Where the series ends at a CR, the search must
// have looked for the mark at least past that CR and found none before where it says.
void expect_same_end(std::string_view bytes, std::size_t from, const RunEnd& found,
                     const RunEnd& expected) {
    EXPECT_EQ(found.last_end, expected.last_end);
    if (expected.clean_to != kNoRun) {
        EXPECT_EQ(found.clean_to, expected.clean_to);
        EXPECT_EQ(found.marked, expected.marked);
        return;
    }
    const std::size_t ending =
        bytes.find('\r', expected.last_end == kNoRun ? from : expected.last_end + 1);
    EXPECT_GT(found.clean_to, ending);
    EXPECT_EQ(bytes.find('\x1a', from),
              found.marked ? found.clean_to : bytes.find('\x1a', found.clean_to));
}

bool never_crossed(std::size_t) {
    return false;
}

// Compares a search's answer with the slow way's, for the prefix "05". The search looks at whole
// windows up to a point of its own, so the slow way looks as far as the search may: to where LF
// and prefix are still before `to`. Where the search stopped looking with the series going on, it
// may not have stopped before the last window plus LF and prefix, and it must agree with the slow
// way up to there.
template <class Crossable>
void expect_like_slow_way(std::string_view bytes, std::size_t from, std::size_t to,
                          const RunEnd& found, Crossable crossable) {
    constexpr std::size_t kReach = 3;
    const std::size_t may_look_to = to >= from + kReach ? to - kReach : from;
    const RunEnd whole = series_end(bytes, from, may_look_to, "05", crossable);
    const std::size_t first_stop =
        whole.clean_to != kNoRun
            ? whole.clean_to
            : bytes.find('\r', whole.last_end == kNoRun ? from : whole.last_end + 1);
    if (!found.marked && found.clean_to <= first_stop) {
        EXPECT_GE(found.clean_to + 64 + kReach, to);
        expect_same_end(bytes, from, found,
                        series_end(bytes, from, found.clean_to, "05", crossable));
        return;
    }
    expect_same_end(bytes, from, found, whole);
}

using RunSearch = RunEnd (*)(const char*, std::size_t, std::size_t, const char*);

void check_run_search(RunSearch search) {
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        // Lines that mostly begin with "05", now and then otherwise or with a CR alone, and in
        // some rounds an end-of-file mark.
        std::string bytes;
        while (bytes.size() < 64 + random() % 600) {
            const unsigned pick = random() % 40;
            bytes += pick == 0 ? "06" : pick == 1 ? "" : pick == 2 ? "0" : "05";
            bytes += std::string(random() % 90, 'x');
            if (pick == 4 && round % 4 == 0) bytes += '\x1a';
            bytes += pick == 3 ? "\r" : "\r\n";
        }
        bytes += std::string(kSearchBlockSize, '\0');  // room behind the end, as the reader has
        const std::size_t to = bytes.size() - kSearchBlockSize;
        const std::size_t from = random() % 100;
        SCOPED_TRACE("round " + std::to_string(round));
        expect_like_slow_way(bytes, from, to, search(bytes.data(), from, to, "05"), never_crossed);
    }
}

TEST(LineRunSearch, FindsTheLastLineEndOfARunOfAlikeLines) {
    check_run_search(&last_alike_line_end<2>);
}

#if defined(BBS_LINE_RUN_SEARCH)
TEST(LineRunSearch, TheSse2SearchFindsTheSame) {
    check_run_search([](const char* bytes, std::size_t from, std::size_t to, const char* prefix) {
        return line_run_detail::last_alike_line_end_sse2<2>(bytes, from, to, prefix, never_crossed);
    });
}
#endif

// A search that asks a crossable: it is given the bytes and its answers are compared with the
// slow way's. Long runs of "05" lines with empty lines among them, as in a mailer's log.
// The search is given a crossable to ask, which keeps the CRs it is asked about.
using CrossingRunSearch = RunEnd (*)(const std::string& bytes, std::size_t from, std::size_t to,
                                     const std::function<bool(std::size_t)>& crossable);

// Lets the series go on over a CR that an empty line follows, unless the line after that begins
// with 'y'; asked about the others too, it says no.
bool crossed_in(const std::string& bytes, std::size_t cr) {
    return bytes.compare(cr + 1, 3, "\n\r\n") == 0 && bytes[cr + 4] != 'y';
}

void check_crossing_run_search(CrossingRunSearch search) {
    std::mt19937 random(41);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t size = 64 + random() % 2000;
        while (bytes.size() < size) {
            const unsigned pick = random() % 60;
            if (pick < 6) {
                bytes += "\r\n";  // an empty line
                continue;
            }
            bytes += pick == 6 ? "06" : pick == 7 ? "y5" : pick == 8 ? "0" : "05";
            bytes += std::string(random() % 70, 'x');
            if (pick == 10 && round % 4 == 0) bytes += '\x1a';
            bytes += pick == 9 ? "\r" : "\r\n";
        }
        bytes += std::string(kSearchBlockSize, '\0');
        const std::size_t to = bytes.size() - kSearchBlockSize;
        const std::size_t from = random() % 100;
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::size_t> asked;
        const RunEnd found = search(bytes, from, to, [&](std::size_t cr) {
            asked.push_back(cr);
            return crossed_in(bytes, cr);
        });
        expect_like_slow_way(bytes, from, to, found,
                             [&](std::size_t cr) { return crossed_in(bytes, cr); });
        // Each CR is asked about once, in their order.
        EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end(), std::greater_equal<>{}),
                  asked.end());
    }
}

TEST(LineRunSearch, GoesOnOverTheLineEndsThatCrossableLetsIn) {
    check_crossing_run_search([](const std::string& bytes, std::size_t from, std::size_t to,
                                 const std::function<bool(std::size_t)>& crossable) {
        return last_alike_line_end<2>(bytes.data(), from, to, "05", crossable);
    });
}

#if defined(BBS_LINE_RUN_SEARCH)
TEST(LineRunSearch, TheSse2SearchGoesOnOverTheSame) {
    check_crossing_run_search([](const std::string& bytes, std::size_t from, std::size_t to,
                                 const std::function<bool(std::size_t)>& crossable) {
        return line_run_detail::last_alike_line_end_sse2<2>(bytes.data(), from, to, "05",
                                                            crossable);
    });
}
#endif

}  // namespace
}  // namespace bbs::zembran
