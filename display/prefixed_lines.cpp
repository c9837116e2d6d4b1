#include "display/prefixed_lines.h"

#include <utility>

namespace display {

PrefixedLinesBuffer::PrefixedLinesBuffer(std::ostream& target, std::string prefix)
    : target_(target), prefix_(std::move(prefix)) {}

// Unbuffered: every character comes here, so that nothing waits in this stream when the process
// ends by a signal.
PrefixedLinesBuffer::int_type PrefixedLinesBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    const char c = traits_type::to_char_type(character);
    if (at_line_start_ && c != '\n') target_ << prefix_;
    at_line_start_ = c == '\n';
    target_.put(c);
    return target_ ? character : traits_type::eof();
}

int PrefixedLinesBuffer::sync() {
    target_.flush();
    return target_ ? 0 : -1;
}

}  // namespace display
