// Arbitrary bytes as a bulletin through its copies for ASCII and UTF-8 callers, given in blocks of
// a size the input chooses: the ASCII copy holds printable 7-bit text, CR, LF and the BBS's code to
// wait for Enter only; the UTF-8 copy is well-formed UTF-8 that, read back as code page 437, draws
// the bulletin's own page; and the blocks change nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/tools/utf8_text.h"
#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_copies/copy_maker.h"

namespace {

struct Copies {
    std::string utf8;
    std::string ascii;
};

Copies copies_of(std::string_view bulletin, std::size_t block) {
    bulletin_copies::CopyMaker maker;
    Copies copies;
    for (std::size_t at = 0; at < bulletin.size(); at += block) {
        const auto bytes = maker.take(bulletin.substr(at, block));
        copies.utf8 += bytes.utf8;
        copies.ascii += bytes.ascii;
    }
    copies.ascii += maker.ascii_rest();
    return copies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t block = 1 + data[0] % 16;
    const std::string_view bulletin(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Copies copies = copies_of(bulletin, block);
    for (const char c : copies.ascii) {
        const auto code = static_cast<std::uint8_t>(c);
        if (!((code >= 32 && code < 127) || c == '\r' || c == '\n' || c == '\x01')) std::abort();
    }
    if (!tools_testing::is_utf8(copies.utf8)) std::abort();
    const Copies whole = copies_of(bulletin, bulletin.size() + 1);
    if (whole.utf8 != copies.utf8 || whole.ascii != copies.ascii) std::abort();
    auto rows = bulletin_ansi::read_page(bulletin).rows;
    for (auto& row : rows)
        for (auto& cell : row)
            if (cell.character == 0xFF) cell.character = ' ';  // a blank in UTF-8
    if (bulletin_ansi::read_page(tools_testing::cp437_of(copies.utf8)).rows != rows) std::abort();
    return 0;
}
