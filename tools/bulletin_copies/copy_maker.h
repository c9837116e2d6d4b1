#pragma once
// Both copies of the bulletin for other callers (ascii_copy.h, utf8_copy.h) made in one pass over
// it, read in blocks, with memory that stays the same whatever the bulletin's size: the UTF-8 copy
// goes out block by block, and the ASCII copy is drawn on a page of a fixed number of rows that
// scrolls, its rows going out as they scroll off. And the names the copies take beside the
// bulletin.

#include <string>
#include <string_view>

#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_ansi/ansi_reader.h"

namespace bulletin_copies {

class CopyMaker {
  public:
    CopyMaker();

    struct Bytes {
        const std::string& utf8;
        const std::string& ascii;
    };
    // The copies' next bytes for `block`, the next bytes of the bulletin: the UTF-8 copy's, and the
    // ASCII copy's rows that have scrolled off the page of a bulletin longer than the page (valid
    // until the next call).
    Bytes take(std::string_view block);
    // The rest of the ASCII copy, once the whole bulletin has been given.
    std::string ascii_rest();

  private:
    bulletin_ansi::AnsiReader reader_;
    bulletin_ansi::PageDrawer drawer_;
    std::string utf8_;
    std::string ascii_;
};

struct CopyNames {
    std::string ascii;
    std::string utf8;
};

// NAME.asc and NAME.utf8.ans for the bulletin's file name NAME.ans, the suffixes in capitals for a
// name that has them so (BULLETIN.ANS, as DOS wrote them); a name without .ans keeps all of it as
// NAME.
CopyNames copy_names(std::string_view bulletin_name);

}  // namespace bulletin_copies
