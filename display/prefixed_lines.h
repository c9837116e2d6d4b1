#pragma once
// An output stream that writes every line of its own to another stream with a prefix in front,
// as soon as it is written: a door on a board of several nodes names its node in every message.

#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

namespace display {

class PrefixedLinesBuffer final : public std::streambuf {
  public:
    PrefixedLinesBuffer(std::ostream& target, std::string prefix);

  private:
    int_type overflow(int_type character) override;
    int sync() override;

    std::ostream& target_;
    std::string prefix_;
    bool at_line_start_ = true;
};

class PrefixedLines final : public std::ostream {
  public:
    PrefixedLines(std::ostream& target, std::string prefix)
        : std::ostream(&buffer_), buffer_(target, std::move(prefix)) {}

  private:
    PrefixedLinesBuffer buffer_;
};

}  // namespace display
