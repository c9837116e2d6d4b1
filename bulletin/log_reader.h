#pragma once
// The mailer's log as the scan reads it: a DOS text file (common/text_reader.h) with skips over
// whole runs of lines. A mailer's log holds thousands of lines of other days before today's, and
// the skips pass them with block-wise searches for their line ends instead of a read per line.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "bulletin/carriage_return_search.h"
#include "bulletin/line_run_search.h"
#include "bulletin/log_read_ahead.h"
#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/short_string.h"
#include "common/text_reader.h"

namespace bbs::zembran {

// Which lines skip_lines passes without asking go_on, once go_on has passed a line like them:
// those that begin with the same Key characters as that line (Key up to kMaxRunPrefix; 0 for
// none), except those with the byte Exception in column Column (counted from 0), which go_on is
// asked about. go_on must hold for every line that the rule passes.
template <std::size_t Key, std::size_t Column = kNoColumn, char Exception = 0>
struct RunRule {
    static_assert(Key <= kMaxRunPrefix);
    static constexpr std::size_t kKey = Key;
    static constexpr std::size_t kColumn = Column;
    static constexpr char kException = Exception;
};

class LogReader final : public TextReader, private TextReader::BlockSource {
  public:
    static_assert(kSearchBlockSize <= kRoomBehindBuffer);
    // A regular file this large, on a machine with another processor free, is read ahead: below
    // it, starting the threads and faulting the ring's pages in cost more than the copies they
    // take over.
    static constexpr off_t kReadAheadFrom = 64 * 1024 * 1024;

    LogReader(FileDescriptor file, std::size_t block_size, off_t read_ahead_from = kReadAheadFrom)
        : TextReader(std::move(file), block_size), read_ahead_from_(read_ahead_from) {
        take_blocks_from(*this);
    }
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // The size of the blocks to read `file` in, at most `largest`: a small file is read in
    // smaller blocks, as each page of a buffer costs the system a fault when it is first used.
    static std::size_t block_size_for(const FileDescriptor& file, std::size_t largest);

    // Ends the reading ahead, then closes the file.
    DosResult<> close() {
        read_ahead_.reset();
        return TextReader::close();
    }

    // Reads line after line, each as a fixed-width read of at most N characters into field and a
    // move to the next line, as long as go_on(field) holds; the line that ends it is read too. At
    // the end of the file the field is empty and the skip ends whatever go_on says. The same as
    // read() and next_line() in a loop, but lines that lie whole in the buffer are walked with a
    // block-wise search for their line ends, and for a short field (up to kMaxRunPrefix) lines
    // that start with the same N characters as the last one go_on passed are passed without
    // asking again, a whole run of them at once: go_on must depend on the field alone.
    template <std::size_t N, class GoOn>
    DosResult<> skip_lines(ShortString<N>& field, GoOn go_on) {
        return skip_lines_by<FieldRule<N>>(field, go_on, NoCrossing{});
    }

    // skip_lines with the runs that Rule tells, for a go_on that looks at more than the start of
    // a line.
    template <class Rule, std::size_t N, class GoOn>
    DosResult<> skip_lines_in_runs(ShortString<N>& field, GoOn go_on) {
        return skip_lines_by<Rule>(field, go_on, NoCrossing{});
    }

    // skip_lines, except that the line that ends the skip and the line after it may both be
    // passed and the skip go on behind them, when crosses(text of the line after) holds: the text
    // is the start of that line, its characters before its CR but at most Crosses::kWidth of
    // them (fewer than 32), which is all a rule may look at. It is asked only when that much of the
    // line is buffered with at least one byte behind it, so crossing never reads the file; whether
    // it is asked is not said. The caller uses it when ending the skip there, reading the line
    // after and starting the same skip again would come to the same: it saves the restart.
    //
    // A rule may also name a column and a byte, Crosses::kQuickColumn (below kWidth) and
    // Crosses::kQuickException: it then promises to hold for every line that begins with a field
    // that go_on passed and has another byte in that column (or ends before it), and is not asked
    // about those lines.
    template <std::size_t N, class GoOn, class Crosses>
    DosResult<> skip_lines_crossing(ShortString<N>& field, GoOn go_on, Crosses crosses) {
        return skip_lines_by<FieldRule<N>>(field, go_on, crosses);
    }

  private:
    // The blocks read ahead while there are, then the reader's own.
    DosResult<std::size_t> next_block(char*& bytes) override;
    // Starts reading ahead when the file is large enough to pay for the threads.
    void start_read_ahead();

    const off_t read_ahead_from_;
    std::optional<LogReadAhead> read_ahead_;
    bool read_ahead_considered_ = false;
    // The blocks read ahead reached the end of the file, as it was then: the rest, if the mailer
    // writes more meanwhile, is read as a small file would be.
    bool read_ahead_ended_ = false;

    // The runs of a go_on that depends on the field alone: lines with the same field, when the
    // field is short enough to compare at once.
    template <std::size_t N>
    using FieldRule = RunRule<(N <= kMaxRunPrefix ? N : 0)>;

    template <class Rule, std::size_t N, class GoOn, class Crosses>
    DosResult<> skip_lines_by(ShortString<N>& field, GoOn go_on, Crosses crosses);
    // Takes what a run search found out about the mark.
    void take_mark_check(const RunEnd& end);
    // Looks for the mark block by block until the limit reaches `end`, or what was read or the
    // mark stops it; true when it reaches. For the walks of skip_lines, which look at a few
    // blocks more at a time.
    bool check_for_mark_up_to(std::size_t end);
    // The fast part of skip_lines: true when go_on ended the skip, false when the next line does
    // not lie whole in the buffer (with the byte after its CR, which may be its LF). passed holds
    // the first Rule::kKey characters of the last line that go_on passed, when it had that many;
    // passed_length is 0 while there is none.
    template <class Rule, std::size_t N, class GoOn, class Crosses, std::size_t K>
    bool skip_buffered_lines(ShortString<N>& field, GoOn& go_on, Crosses& crosses,
                             char (&passed)[K], std::size_t& passed_length);
    // The crossing of skip_lines_crossing for the line that starts at `line`: the start of the line
    // after it when it lies whole in the buffer with a byte behind it and crosses() holds, kNoRun
    // otherwise.
    template <class Crosses>
    std::size_t crossed_line_end(std::size_t line, Crosses& crosses) const;
    // Whether crosses() lets the line that starts at `line` be crossed, when enough of it is
    // buffered to ask; false when not. Used by the run search, which runs ahead of the limit: it
    // looks for the mark in what it asks about itself.
    template <class Crosses>
    static bool crosses_line_at(const char* bytes, std::size_t filled, std::size_t line,
                                Crosses& crosses);
    // The first CR at or after `from` and before the limit, or kNoRun.
    std::size_t next_carriage_return(std::size_t from) const;

    struct NoCrossing {
        static constexpr std::size_t kWidth = 0;
        bool operator()(std::string_view) const { return false; }
    };
};

template <class Rule, std::size_t N, class GoOn, class Crosses>
DosResult<> LogReader::skip_lines_by(ShortString<N>& field, GoOn go_on, Crosses crosses) {
    char passed[Rule::kKey > 0 ? Rule::kKey : 1];
    std::size_t passed_length = 0;
    for (;;) {
        if (skip_buffered_lines<Rule>(field, go_on, crosses, passed, passed_length)) return {};
        if (check_more_for_mark()) continue;
        auto end = at_end();
        if (!end) return Unexpected{end.error()};
        if (*end) {
            field.set_length(0);
            return {};
        }
        if (auto taken = read(field); !taken) return taken;
        if (auto moved = next_line(); !moved) return moved;
        if (!go_on(field)) return {};
    }
}

inline void LogReader::take_mark_check(const RunEnd& end) {
    if (end.marked) {
        end_at_mark(end.clean_to);
    } else {
        limit_ = std::max(limit_, end.clean_to);
    }
}

inline std::size_t LogReader::next_carriage_return(std::size_t from) const {
    // Asked about one short line each time the skip crosses: a block search inline costs less
    // than a call of memchr. The room behind the capacity lets whole blocks be loaded; bits from
    // behind the limit are cleared.
    for (std::size_t block = from; block < limit_; block += kSearchBlockSize) {
        std::uint64_t ends = carriage_returns_in_block(bytes_ + block);
        if (limit_ - block < kSearchBlockSize) ends &= (std::uint64_t{1} << (limit_ - block)) - 1;
        if (ends != 0) return block + static_cast<std::size_t>(std::countr_zero(ends));
    }
    return kNoRun;
}

inline bool LogReader::check_for_mark_up_to(std::size_t end) {
    while (limit_ < end) {
        if (limit_ == filled_) return false;
        // The room behind the capacity lets a whole block be loaded; bits from behind what was
        // read are cleared.
        std::uint64_t marks = end_of_file_marks_in_block(bytes_ + limit_);
        const std::size_t left = filled_ - limit_;
        if (left < kSearchBlockSize) marks &= (std::uint64_t{1} << left) - 1;
        if (marks != 0) {
            end_at_mark(limit_ + static_cast<std::size_t>(std::countr_zero(marks)));
            return limit_ >= end;
        }
        limit_ += std::min(left, kSearchBlockSize);
    }
    return true;
}

template <class Crosses>
std::size_t LogReader::crossed_line_end(std::size_t line, Crosses& crosses) const {
    if constexpr (std::is_same_v<Crosses, NoCrossing>) {
        (void)line, (void)crosses;
        return kNoRun;
    } else {
        const std::size_t cr = next_carriage_return(line);
        if (cr == kNoRun || cr + 1 >= limit_) return kNoRun;
        const std::size_t next = cr + 1 + (bytes_[cr + 1] == '\n' ? 1 : 0);
        const std::size_t length = std::min(cr - line, Crosses::kWidth);
        if (next >= limit_ || !crosses(std::string_view(bytes_ + line, length))) return kNoRun;
        return next;
    }
}

template <class Crosses>
bool LogReader::crosses_line_at(const char* bytes, std::size_t filled, std::size_t line,
                                Crosses& crosses) {
    static_assert(Crosses::kWidth < 32);
    // The room behind the capacity lets 32 bytes be loaded; bits from behind what was read are
    // cleared. A mark ends the line like a CR, and then it is not asked about.
    std::uint32_t ends = line_ends_in_32(bytes + line);
    if (filled - line < 32) ends &= (std::uint32_t{1} << (filled - line)) - 1;
    const auto before_end = static_cast<std::size_t>(std::countr_zero(ends));
    // Enough is buffered when the line ends within the width or goes on past it, with a byte
    // behind what is looked at.
    const std::size_t length = std::min(before_end, Crosses::kWidth);
    if (line + length >= filled) return false;
    if (length == before_end && bytes[line + length] == kEndOfFileMarkByte) return false;
    return crosses(std::string_view(bytes + line, length));
}

template <class Rule, std::size_t N, class GoOn, class Crosses, std::size_t K>
bool LogReader::skip_buffered_lines(ShortString<N>& field, GoOn& go_on, Crosses& crosses,
                                    char (&passed)[K], std::size_t& passed_length) {
    constexpr std::size_t kKey = Rule::kKey;
    const char* const bytes = bytes_;
    std::size_t line = position_;
    // Moves the limit on when the walk needs more than was looked through for the mark.
    const auto buffered_up_to = [&](std::size_t end) {
        return end <= limit_ || check_for_mark_up_to(end);
    };
    if (!buffered_up_to(line + N)) return false;
    std::size_t limit = limit_;
    // The buffer has a block of room behind its capacity, so whole blocks can always be loaded
    // and the byte after a CR always read; bits from behind the limit are cleared.
    const auto carriage_returns_from = [&](std::size_t start) {
        // A block is looked at whole, unless the bytes read or the mark end it.
        if (start + kSearchBlockSize > limit) {
            check_for_mark_up_to(start + kSearchBlockSize);
            limit = limit_;
        }
        std::uint64_t mask = carriage_returns_in_block(bytes + start);
        if (limit - start < kSearchBlockSize) mask &= (std::uint64_t{1} << (limit - start)) - 1;
        return mask;
    };
    // An empty line behind the CR at cr, then a line that begins like the run (with key) and that
    // crosses() lets the skip go on over: the run search need not stop at that CR. The empty line
    // ends the skip or is passed itself; either way the skip may go on behind the line after it.
    // Made for each search, with what it needs by value, so that the search can keep it in
    // registers.
    const auto over_empty_line_after = [this, bytes, &crosses](std::array<char, kKey> key) {
        return [bytes, filled = filled_, key, &crosses](std::size_t cr) {
            if constexpr (std::is_same_v<Crosses, NoCrossing>) {
                (void)bytes, (void)filled, (void)key, (void)crosses, (void)cr;
                return false;
            } else {
                // This CR, its LF and the empty line's CR and LF, compared at once. Marks are not
                // among the bytes compared, so no mark lies in those that compare.
                constexpr auto kEmptyLine =
                    std::bit_cast<std::uint32_t>(std::array{'\r', '\n', '\r', '\n'});
                std::uint32_t line_ends;
                std::memcpy(&line_ends, bytes + cr, sizeof line_ends);
                const std::size_t after = cr + 4;
                if (line_ends != kEmptyLine || after + kKey > filled ||
                    std::memcmp(bytes + after, key.data(), kKey) != 0)
                    return false;
                // The line after begins with a field go_on passed: the rule's promise may answer.
                // A mark before the column ends the line there, which the promise covers too.
                if constexpr (requires { Crosses::kQuickColumn; }) {
                    static_assert(Crosses::kQuickColumn < Crosses::kWidth);
                    const std::size_t quick = after + Crosses::kQuickColumn;
                    if (quick < filled && bytes[quick] != Crosses::kQuickException) return true;
                }
                return crosses_line_at(bytes, filled, after, crosses);
            }
        };
    };
    std::size_t block = line;
    std::uint64_t ends = carriage_returns_from(block);
    // The run search is made once for each run of alike lines.
    bool searched_run = false;
    // Each round: line is the start of a line whose first N bytes are buffered.
    for (;;) {
        // The passed key holds no CR, so a line that starts with it has at least kKey characters.
        const bool same_as_passed =
            kKey > 0 && passed_length == kKey && std::memcmp(bytes + line, passed, kKey) == 0;
        if constexpr (kKey > 0) {
            // Lines that begin like this one need no look of their own, but for the exceptions.
            // The search looks at the lines after this one: this one may be an exception only
            // when it has the byte in the column, which is looked at before it (if buffered).
            bool maybe_exception = false;
            if constexpr (Rule::kColumn != kNoColumn) {
                maybe_exception = line + Rule::kColumn >= limit ||
                                  bytes[line + Rule::kColumn] == Rule::kException;
            }
            if (same_as_passed && !searched_run && !maybe_exception) {
                searched_run = true;
                // The search looks through what it passes for the mark itself.
                std::array<char, kKey> key;
                std::memcpy(key.data(), passed, kKey);
                const RunEnd end = last_alike_line_end<kKey, Rule::kColumn, Rule::kException>(
                    bytes, line, filled_, passed, over_empty_line_after(key));
                take_mark_check(end);
                limit = limit_;
                if (end.last_end != kNoRun) {
                    const std::size_t last = end.last_end;
                    line = last + 2;
                    block = line;
                    ends = carriage_returns_from(block);
                    continue;
                }
            }
        }
        while (ends == 0) {
            block += kSearchBlockSize;
            if (block >= limit && buffered_up_to(block + 1)) limit = limit_;
            if (block >= limit) {
                position_ = line;
                return false;
            }
            ends = carriage_returns_from(block);
        }
        const std::size_t cr = block + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        bool looked_at = !same_as_passed;
        if constexpr (Rule::kColumn != kNoColumn) {
            looked_at = looked_at || (cr - line > Rule::kColumn &&
                                      bytes[line + Rule::kColumn] == Rule::kException);
        }
        if (looked_at) {
            if (cr + 1 >= limit && buffered_up_to(cr + 2)) limit = limit_;
            if (cr + 1 >= limit) break;
            // A whole field width is buffered: copied as a constant size, a few moves.
            const std::size_t width = cr - line < N ? cr - line : N;
            std::memcpy(field.data(), bytes + line, N);
            field.set_length(width);
            if (!go_on(field)) {
                const std::size_t after = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
                const std::size_t resume = crossed_line_end(after, crosses);
                if (resume == kNoRun) {
                    position_ = after;
                    return true;
                }
                // Both lines are passed; the skip goes on behind them.
                if (resume + N > limit) {
                    position_ = resume;
                    return false;
                }
                line = resume;
                block = line;
                ends = carriage_returns_from(block);
                searched_run = false;
                continue;
            }
            if (kKey > 0 && cr - line >= kKey) {
                std::memcpy(passed, bytes + line, kKey);
                passed_length = kKey;
            }
            searched_run = false;
        }
        // When the next line's first N bytes (or the LF before it) are not all buffered, this line
        // is left to the plain reads, which ask go_on about it again.
        const std::size_t next = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
        if (next + N > limit && buffered_up_to(next + N)) limit = limit_;
        if (next + N > limit) break;
        line = next;
    }
    position_ = line;
    return false;
}

}  // namespace bbs::zembran
