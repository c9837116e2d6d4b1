#include "bulletin/log_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "bulletin/cuts.h"
#include "bulletin/failure_sites.h"
#include "bulletin/text_order.h"
#include "common/log_format.h"
#include "common/name_text.h"
#include "common/result.h"

namespace bbs::zembran {

namespace {

using log_format::kIncomingWord;

// Where incoming_word starts in an incoming-call line: after day_field and call_line_filler.
constexpr std::size_t kIncStart =
    log_format::DayField::kMaxLength + log_format::CallLineFiller::kMaxLength;

template <std::size_t N>
void cut_field(ShortString<N>& field, const char* line, std::size_t length, std::size_t start) {
    // A whole field width is copied, a constant size the compiler turns into a few moves; only
    // the characters of the line count.
    std::memcpy(field.data(), line + start, N);
    field.set_length(start < length ? length - start : 0);
}

// Cuts a line start, as one wide read took it, into the fields of a way of reading the line.
template <class... Fields>
void cut_fields(const char* line, std::size_t length, Fields&... fields) {
    std::size_t start = 0;
    ((cut_field(fields, line, length, start), start += Fields::kMaxLength), ...);
}

// One way of reading a line: its fields one after another with fixed-width reads, then the move
// to the next line; a field past the end of its line is empty. The reads of consecutive fields
// take consecutive characters and all stop at the line end, so one read as wide as all the fields
// together, cut into the fields, gives the same.
template <class... Fields>
RunResult<> read_line(LogReader& log, Location site, Fields&... fields) {
    constexpr std::size_t kWidth = (Fields::kMaxLength + ...);
    char characters[kWidth] = {};
    BBS_TRY_LET(taken, at_site(site, log.read_line_start(characters, kWidth)));
    cut_fields(characters, taken, fields...);
    return {};
}

bool is_day(std::string_view field) {
    return sorts_within(field, log_format::kFirstDay, log_format::kLastDay);
}

bool is_month(std::string_view field) {
    return sorts_within(field, log_format::kFirstMonth, log_format::kLastMonth);
}

// Reads month lines until one of the current month or one that is not dated; that line is used
// up. The day field of each line goes to day_field, its month field to month_field.
RunResult<> month_skip(LogReader& log, RunState& state) {
    using MonthLineStart =
        ShortString<log_format::DayField::kMaxLength + log_format::MonthField::kMaxLength>;
    MonthLineStart prefix;
    const auto go_on = [&](const MonthLineStart& line_start) {
        const std::string_view tom =
            text_slice(line_start.view(), log_format::DayField::kMaxLength);
        return !same_text(tom, state.month_key) && is_month(tom);
    };
    BBS_TRY(at_site(sites::kReadMonthLine, log.skip_lines(prefix, go_on)));
    const std::string_view last = prefix;
    state.day_field = last.substr(0, log_format::DayField::kMaxLength);
    state.month_field = text_slice(last, state.day_field.size());
    return {};
}

// A line that is no incoming call and not of the day in day_key, told from its day field and
// incoming_word. Every line that begins with a day the day skip passed is of another day, and no
// incoming call unless incoming_word begins with the I of "Incoming": the quick rule.
struct NoCallOfAnotherDay {
    static constexpr std::size_t kWidth = kIncStart + kIncomingWord.size();
    static constexpr std::size_t kQuickColumn = kIncStart;
    static constexpr char kQuickException = kIncomingWord[0];
    const log_format::DayKey& day_key;
    bool operator()(std::string_view line) const {
        // The line is no wider than kWidth: incoming_word is "Incoming" only when the line is that
        // wide.
        const bool incoming =
            line.size() == kWidth &&
            std::memcmp(line.data() + kIncStart, kIncomingWord.data(), kIncomingWord.size()) == 0;
        // The day field against day_key without a branch on each character: days differ in either.
        const bool of_the_day =
            line.size() >= 2 && day_key.size() == 2
                ? (line[0] == day_key.view()[0]) & (line[1] == day_key.view()[1])
                : same_text(line.substr(0, std::min<std::size_t>(line.size(), 2)), day_key);
        return !incoming && !of_the_day;
    }
};

// Reads lines until one of the day in day_key or one that is not of a day at all; that line is used
// up. Only the day field of each line is kept, in day_field; after a line that is not of a day
// day_field is day_key.
RunResult<> day_skip(LogReader& log, RunState& state) {
    if (same_text(state.day_field, state.day_key)) return {};
    const auto go_on = [&](const log_format::DayField& day) {
        return !same_text(day, state.day_key) && is_day(day);
    };
    // After the line that ends the skip, a pass reads the next line for a call (day_field is
    // day_key then). A line of another day that is no incoming call ends that pass with day_field
    // not day_key, and the next pass starts this skip again right behind it: such a line is passed
    // here. The fields it would leave in call_line_filler, incoming_word, call_label and
    // connect_text are overwritten by the next call read before any use.
    BBS_TRY(at_site(
        sites::kReadDaySkipLine,
        log.skip_lines_crossing(state.day_field, go_on, NoCallOfAnotherDay{state.day_key})));
    if (!is_day(state.day_field)) state.day_field = state.day_key;
    return {};
}

// The start of an incoming-call line, as wide as all its fields.
constexpr std::size_t kIncomingCallLineWidth =
    log_format::DayField::kMaxLength + log_format::CallLineFiller::kMaxLength +
    log_format::IncomingWord::kMaxLength + log_format::CallLabel::kMaxLength +
    log_format::ConnectText::kMaxLength;
using IncomingCallLine = ShortString<kIncomingCallLineWidth>;

// The read for a call, after the day skip: the next line, read as an incoming-call line. A line of
// the day that is no incoming call ends its pass right here, and the next pass, whose day skip
// has nothing to do, reads the line after it here again: such lines are passed in one go, and the
// first line that is not one of them is the incoming-call line. Nothing of the lines passed is
// kept: that line's read overwrites all their fields, as it would in the pass that read it.
RunResult<> read_incoming_call_line(LogReader& log, RunState& state, IncomingCallLine& line) {
    constexpr std::size_t kWidth = kIncomingCallLineWidth;
    const auto of_the_day_but_no_call = [&](const ShortString<kWidth>& line_start) {
        const std::string_view text = line_start;
        const std::string_view tim =
            text.substr(0, std::min(text.size(), log_format::DayField::kMaxLength));
        const std::string_view inc =
            text_slice(text, kIncStart, log_format::IncomingWord::kMaxLength);
        return same_text(tim, state.day_key) && !same_text(inc, kIncomingWord);
    };
    // Lines that begin with the day of the last line passed are of the day, and are no incoming
    // call unless incoming_word begins with the I of "Incoming": only those need a look of their
    // own.
    using DayLines = RunRule<log_format::DayField::kMaxLength, kIncStart, kIncomingWord[0]>;
    BBS_TRY(at_site(sites::kReadIncomingCallLine,
                    log.skip_lines_in_runs<DayLines>(line, of_the_day_but_no_call)));
    cut_fields(line.data(), line.size(), state.day_field, state.call_line_filler,
               state.incoming_word, state.call_label, state.connect_text);
    return {};
}

bool is_listed_kind(std::string_view call_kind) {
    for (std::string_view kind : log_format::kNotListedKinds) {
        if (call_kind == kind) return false;
    }
    return true;
}

enum class Search { Found, LogEnded };

// Reads lines as SysOp lines until one carries sysop_marker; whatever lies between is passed over.
RunResult<Search> sysop_search(LogReader& log, RunState& state) {
    for (;;) {
        BBS_TRY_LET(end, at_site(sites::kSysOpSearchEndTest, log.at_end()));
        if (end) return Search::LogEnded;
        if (auto read = read_line(log, sites::kReadSysOpLine, state.day_field, state.date_filler,
                                  state.time_field, state.sysop_word, state.caller_text);
            !read)
            return error_of(read);
        if (state.sysop_word == state.sysop_marker) return Search::Found;
    }
}

// One pass: the skips, then at most one call from its incoming-call line to its System line.
RunResult<> run_pass(LogReader& log, RunState& state, CallListing& listing, bool first_pass,
                     IncomingCallLine& line) {
    if (first_pass) {
        BBS_TRY(month_skip(log, state));
    }
    BBS_TRY(day_skip(log, state));

    BBS_TRY(read_incoming_call_line(log, state, line));
    if (!same_text(state.incoming_word, kIncomingWord)) return {};
    state.connect_speed = speed_cut(state.connect_text);

    if (auto read = read_line(log, sites::kReadKindLine, state.day_field, state.date_filler,
                              state.time_field, state.call_kind);
        !read)
        return read;
    if (!is_listed_kind(state.call_kind)) return {};

    BBS_TRY_LET(search, sysop_search(log, state));
    if (search == Search::LogEnded) return {};

    text_cut(state.caller_text);
    // The System line's day field becomes the day key: its day rules the later day skips.
    if (auto read = read_line(log, sites::kReadSystemLine, state.day_key, state.system_line_filler,
                              state.system_label, state.location_text);
        !read)
        return read;
    text_cut(state.location_text);
    BBS_TRY(listing.list_call(
        {state.time_field, state.connect_speed, state.caller_text, state.location_text}));
    ++state.calls_listed;
    return {};
}

}  // namespace

RunResult<> scan_log(LogReader& log, RunState& state, CallListing& listing) {
    IncomingCallLine line;  // scratch of the read for a call, kept from pass to pass
    for (bool first_pass = true;; first_pass = false) {
        BBS_TRY_LET(end, at_site(sites::kLogEndTest, log.at_end()));
        if (end) return {};
        BBS_TRY(run_pass(log, state, listing, first_pass, line));
    }
}

}  // namespace bbs::zembran
