// Arbitrary control files through the control-file reader, against a plain reading of its rules:
// each of the two paths is the next at most 255 characters of its line, stopping before a CR and
// at the end of the file (its physical end or its first end-of-file mark); a CR and one LF right
// after it end a line; a lone LF is an ordinary character.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "common/control_file.h"
#include "memory_file.h"

namespace {

struct PlainLines {
    std::string line1, line2;
};

PlainLines plain_lines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::size_t at = 0;
    const auto line = [&] {
        std::string text;
        while (text.size() < 255 && at < bytes.size() && bytes[at] != '\r')
            text += bytes[at++];
        while (at < bytes.size() && bytes[at] != '\r')
            ++at;
        if (at < bytes.size()) ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        return text;
    };
    PlainLines lines;
    lines.line1 = line();
    lines.line2 = line();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile memory;
    memory.hold(std::span<const std::uint8_t>(data, size));
    auto control = bbs::read_control_file(memory.path());
    if (!control) std::abort();
    const PlainLines plain =
        plain_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (control->line1.view() != plain.line1 || control->line2.view() != plain.line2) std::abort();
    return 0;
}
