// Every line of a door's messages names its node: the prefix goes before each line as it is
// written, empty lines keep none, and a line without its end gets it once the end comes.

#include "display/prefixed_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace display {
namespace {

TEST(PrefixedLines, PutThePrefixBeforeEveryLineAsItIsWritten) {
    std::ostringstream target;
    PrefixedLines lines(target, "node 3: ");
    lines << "ANSI display: the link went away\n";
    EXPECT_EQ(target.str(), "node 3: ANSI display: the link went away\n");
    lines << "\n"
          << "half";
    EXPECT_EQ(target.str(), "node 3: ANSI display: the link went away\n\nnode 3: half")
        << "written at once, an empty line kept as it is";
    lines << " and the rest\nnext\n" << std::flush;
    EXPECT_EQ(target.str(),
              "node 3: ANSI display: the link went away\n\nnode 3: half and the "
              "rest\nnode 3: next\n");
}

}  // namespace
}  // namespace display
