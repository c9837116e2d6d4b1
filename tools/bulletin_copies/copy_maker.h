#pragma once
// Both copies of the bulletin for other callers (ascii_copy.h, utf8_copy.h) made in one pass over
// it, read in blocks, with memory that stays the same whatever the bulletin's size: the UTF-8 copy
// goes out block by block, and the page the ASCII copy is drawn from has a fixed most of rows. And
// the names the copies take beside the bulletin.

#include <string>
#include <string_view>

#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_ansi/ansi_reader.h"

namespace bulletin_copies {

class CopyMaker {
  public:
    // The UTF-8 copy of `block`, the next bytes of the bulletin; valid until the next call.
    const std::string& take(std::string_view block);
    // The ASCII copy, once the whole bulletin has been given.
    std::string ascii_text();

  private:
    bulletin_ansi::AnsiReader reader_;
    bulletin_ansi::PageDrawer drawer_;
    std::string utf8_;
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
