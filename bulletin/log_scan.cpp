#include "bulletin/log_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "bulletin/cuts.h"
#include "bulletin/failure_sites.h"
#include "bulletin/text_order.h"
#include "common/result.h"

namespace bbs::zembran {

namespace {

constexpr std::string_view kFirstDay = "01";
constexpr std::string_view kLastDay = "31";
constexpr std::string_view kFirstMonth = "/01";
constexpr std::string_view kLastMonth = "/12";
constexpr std::string_view kIncoming = "Incoming";

// Kinds of call that are not listed: a human at the keyboard instead of a modem that was left to
// the BBS, a running event, a mailer handshake.
constexpr std::string_view kNotListedKinds[] = {"Human ", "! Runn", "Handsh"};

// Where INC starts in an incoming-call line: after TIM and STUF.
constexpr std::size_t kIncStart =
    decltype(RunState::TIM)::kMaxLength + decltype(RunState::STUF)::kMaxLength;

Unexpected<Failure> failed(const DosStatus& status, Location site) {
    return Unexpected{Failure{status.error(), site}};
}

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
RunStatus read_line(TextReader& F, Location site, Fields&... fields) {
    constexpr std::size_t kWidth = (Fields::kMaxLength + ...);
    char characters[kWidth] = {};
    auto taken = F.read_line_start(characters, kWidth);
    if (!taken) return failed(Unexpected{taken.error()}, site);
    cut_fields(characters, *taken, fields...);
    return {};
}

bool is_day(std::string_view field) {
    return sorts_within(field, kFirstDay, kLastDay);
}

bool is_month(std::string_view field) {
    return sorts_within(field, kFirstMonth, kLastMonth);
}

// Reads month lines until one of the current month or one that is not dated; that line is used
// up. The day field of each line goes to TIM, its month field to TOM.
RunStatus month_skip(TextReader& F, RunState& state) {
    ShortString<5> prefix;
    const auto go_on = [&](const ShortString<5>& line_start) {
        const std::string_view tom =
            line_start.view().substr(std::min<std::size_t>(2, line_start.size()));
        return !same_text(tom, state.M) && is_month(tom);
    };
    if (auto skipped = F.skip_lines(prefix, go_on); !skipped)
        return failed(skipped, sites::kReadMonthLine);
    const std::string_view last = prefix;
    state.TIM = last.substr(0, 2);
    state.TOM = last.substr(state.TIM.size());
    return {};
}

// A line that is no incoming call and not of the day in S, told from its day field and INC.
// Every line that begins with a day the day skip passed is of another day, and no incoming call
// unless INC begins with the I of "Incoming": the quick rule.
struct NoCallOfAnotherDay {
    static constexpr std::size_t kWidth = kIncStart + kIncoming.size();
    static constexpr std::size_t kQuickColumn = kIncStart;
    static constexpr char kQuickException = kIncoming[0];
    const ShortString<2>& S;
    bool operator()(std::string_view line) const {
        // The line is no wider than kWidth: INC is "Incoming" only when the line is that wide.
        const bool incoming =
            line.size() == kWidth &&
            std::memcmp(line.data() + kIncStart, kIncoming.data(), kIncoming.size()) == 0;
        // The day field against S without a branch on each character: days differ in either.
        const bool of_the_day =
            line.size() >= 2 && S.size() == 2
                ? (line[0] == S.view()[0]) & (line[1] == S.view()[1])
                : same_text(line.substr(0, std::min<std::size_t>(line.size(), 2)), S);
        return !incoming && !of_the_day;
    }
};

// Reads lines until one of the day in S or one that is not of a day at all; that line is used up.
// Only the day field of each line is kept, in TIM; after a line that is not of a day TIM is S.
RunStatus day_skip(TextReader& F, RunState& state) {
    if (same_text(state.TIM, state.S)) return {};
    const auto go_on = [&](const ShortString<2>& day) {
        return !same_text(day, state.S) && is_day(day);
    };
    // After the line that ends the skip, a pass reads the next line for a call (TIM is S then). A
    // line of another day that is no incoming call ends that pass with TIM not S, and the next
    // pass starts this skip again right behind it: such a line is passed here. The fields it
    // would leave in STUF, INC, CALL and CON are overwritten by the next call read before any use.
    if (auto skipped = F.skip_lines_crossing(state.TIM, go_on, NoCallOfAnotherDay{state.S});
        !skipped)
        return failed(skipped, sites::kReadDaySkipLine);
    if (!is_day(state.TIM)) state.TIM = state.S;
    return {};
}

// The start of an incoming-call line, as wide as all its fields.
constexpr std::size_t kIncomingCallLineWidth =
    decltype(RunState::TIM)::kMaxLength + decltype(RunState::STUF)::kMaxLength +
    decltype(RunState::INC)::kMaxLength + decltype(RunState::CALL)::kMaxLength +
    decltype(RunState::CON)::kMaxLength;
using IncomingCallLine = ShortString<kIncomingCallLineWidth>;

// The read for a call, after the day skip: the next line, read as an incoming-call line. A line of
// the day that is no incoming call ends its pass right here, and the next pass, whose day skip
// has nothing to do, reads the line after it here again: such lines are passed in one go, and the
// first line that is not one of them is the incoming-call line. Nothing of the lines passed is
// kept: that line's read overwrites all their fields, as it would in the pass that read it.
RunStatus read_incoming_call_line(TextReader& F, RunState& state, IncomingCallLine& line) {
    constexpr std::size_t kWidth = kIncomingCallLineWidth;
    const auto of_the_day_but_no_call = [&](const ShortString<kWidth>& line_start) {
        const std::string_view text = line_start;
        const std::string_view tim =
            text.substr(0, std::min(text.size(), decltype(state.TIM)::kMaxLength));
        const std::string_view inc =
            text.substr(std::min(text.size(), kIncStart), decltype(state.INC)::kMaxLength);
        return same_text(tim, state.S) && !same_text(inc, kIncoming);
    };
    // Lines that begin with the day of the last line passed are of the day, and are no incoming
    // call unless INC begins with the I of "Incoming": only those need a look of their own.
    using DayLines = RunRule<decltype(state.TIM)::kMaxLength, kIncStart, kIncoming[0]>;
    if (auto read = F.skip_lines_in_runs<DayLines>(line, of_the_day_but_no_call); !read)
        return failed(read, sites::kReadIncomingCallLine);
    cut_fields(line.data(), line.size(), state.TIM, state.STUF, state.INC, state.CALL, state.CON);
    return {};
}

bool is_listed_kind(std::string_view REM) {
    for (std::string_view kind : kNotListedKinds) {
        if (REM == kind) return false;
    }
    return true;
}

enum class Search { Found, LogEnded };

// Reads lines as SysOp lines until one carries SYSO; whatever lies between is passed over.
RunResult<Search> sysop_search(TextReader& F, RunState& state) {
    for (;;) {
        auto end = F.at_end();
        if (!end) return failed(Unexpected{end.error()}, sites::kSysOpSearchEndTest);
        if (*end) return Search::LogEnded;
        if (auto read = read_line(F, sites::kReadSysOpLine, state.TIM, state.V, state.SND,
                                  state.SYS, state.LIN);
            !read)
            return error_of(read);
        if (state.SYS == state.SYSO) return Search::Found;
    }
}

// One pass: the skips, then at most one call from its incoming-call line to its System line.
RunStatus run_pass(TextReader& F, RunState& state, CallListing& listing, bool first_pass,
                   IncomingCallLine& line) {
    if (first_pass) {
        BBS_TRY(month_skip(F, state));
    }
    BBS_TRY(day_skip(F, state));

    BBS_TRY(read_incoming_call_line(F, state, line));
    if (!same_text(state.INC, kIncoming)) return {};
    state.SPEED = speed_cut(state.CON);

    if (auto read = read_line(F, sites::kReadKindLine, state.TIM, state.V, state.SND, state.REM);
        !read)
        return read;
    if (!is_listed_kind(state.REM)) return {};

    BBS_TRY_LET(search, sysop_search(F, state));
    if (*search == Search::LogEnded) return {};

    text_cut(state.LIN);
    // The System line's day field becomes the day key: its day rules the later day skips.
    if (auto read =
            read_line(F, sites::kReadSystemLine, state.S, state.SNDA, state.SYST, state.LOCAT);
        !read)
        return read;
    text_cut(state.LOCAT);
    BBS_TRY(listing.list_call(state));
    ++state.N;
    return {};
}

}  // namespace

RunStatus scan_log(TextReader& F, RunState& state, CallListing& listing) {
    IncomingCallLine line;  // scratch of the read for a call, kept from pass to pass
    for (bool first_pass = true;; first_pass = false) {
        auto end = F.at_end();
        if (!end) return failed(Unexpected{end.error()}, sites::kLogEndTest);
        if (*end) return {};
        BBS_TRY(run_pass(F, state, listing, first_pass, line));
    }
}

}  // namespace bbs::zembran
