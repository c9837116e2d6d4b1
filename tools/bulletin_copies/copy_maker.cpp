#include "tools/bulletin_copies/copy_maker.h"

#include "tools/bulletin_copies/ascii_copy.h"
#include "tools/bulletin_copies/utf8_copy.h"

namespace bulletin_copies {

CopyMaker::CopyMaker()
    : drawer_([this](const bulletin_ansi::AnsiPage& rows) { ascii_ += ascii_copy(rows); }) {}

CopyMaker::Bytes CopyMaker::take(std::string_view block) {
    utf8_.clear();
    ascii_.clear();
    bulletin_ansi::read_ansi(reader_, block, [this](const bulletin_ansi::Piece& piece) {
        drawer_.draw(piece);
        append_utf8(piece, utf8_);
    });
    return {utf8_, ascii_};
}

std::string CopyMaker::ascii_rest() {
    return ascii_copy(drawer_.take_page());
}

CopyNames copy_names(std::string_view bulletin_name) {
    std::string_view stem = bulletin_name;
    bool capitals = false;
    if (bulletin_name.size() >= 4) {
        const std::string_view suffix = bulletin_name.substr(bulletin_name.size() - 4);
        std::string lowered(suffix);
        for (char& c : lowered)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lowered == ".ans") {
            stem.remove_suffix(4);
            capitals = suffix == ".ANS";
        }
    }
    if (capitals) return {std::string(stem) + ".ASC", std::string(stem) + ".UTF8.ANS"};
    return {std::string(stem) + ".asc", std::string(stem) + ".utf8.ans"};
}

}  // namespace bulletin_copies
