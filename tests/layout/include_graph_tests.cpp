// The tree's includes run one way: no circle of files, none of units (a source file and its header
// taken as one), none between the top-level folders and none between folders at any depth, so that
// each folder sits on a floor above the ones it uses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include_graph.h"

namespace layout {
namespace {

const std::vector<std::string> kSourceFolders = {"common",  "pc",     "bulletin", "feeder",
                                                 "display", "advert", "tools"};

std::string describe(const std::vector<std::vector<std::string>>& found) {
    std::string text;
    for (const auto& circle : found) {
        text += "circle:";
        for (const std::string& node : circle)
            text += " " + node;
        text += "\n";
    }
    return text;
}

std::string top_level(const std::string& folder) {
    return folder.substr(0, folder.find('/'));
}

std::string under_display(const std::string& folder) {
    return folder.starts_with("display") ? folder : "";
}

class SourceTree : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { graph = read_include_graph(SOURCE_DIR, kSourceFolders); }
    static inline IncludeGraph graph;
};

TEST_F(SourceTree, IsReadWhole) {
    // A reader that found nothing would pass every other test.
    EXPECT_TRUE(graph.folders.contains("display/terminal"));
    EXPECT_TRUE(graph.folders.at("advert").contains("pc"));
}

TEST_F(SourceTree, NoFilesIncludeEachOtherInACircle) {
    EXPECT_EQ(describe(circles(graph.files)), "");
}

// A source file that includes another unit's header, whose own source includes the first unit's
// header, closes a circle that no file sees on its own.
TEST_F(SourceTree, NoUnitsIncludeEachOtherInACircle) {
    EXPECT_EQ(describe(circles(merged(graph.files, unit_of))), "");
}

TEST_F(SourceTree, NoTopLevelFoldersIncludeEachOtherInACircle) {
    EXPECT_EQ(describe(circles(merged(graph.folders, top_level))), "");
}

TEST_F(SourceTree, NoFoldersUnderDisplayIncludeEachOtherInACircle) {
    EXPECT_EQ(describe(circles(merged(graph.folders, under_display))), "");
}

TEST_F(SourceTree, NoFoldersAtAnyDepthIncludeEachOtherInACircle) {
    EXPECT_EQ(describe(circles(graph.folders)), "");
}

// The advert's screens and effects know nothing of the ways the PC is shown: its main alone picks
// and starts a display.
TEST_F(SourceTree, OnlyTheAdvertsMainReachesIntoTheDisplays) {
    std::string reaching;
    for (const auto& [file, included] : graph.files) {
        if (!file.starts_with("advert/") || file == "advert/main.cpp") continue;
        for (const std::string& name : included)
            if (name.starts_with("display/")) reaching += file + " -> " + name + "\n";
    }
    EXPECT_EQ(reaching, "");
    EXPECT_TRUE(graph.files.at("advert/main.cpp").contains("display/launcher/launch.h"));
}

TEST(Circles, AreFoundWhereverTheyCloseAndOnlyThere) {
    struct Case {
        Arrows arrows;
        std::string expected;
    };
    const Case cases[] = {
        {{{"a", {"b"}}, {"b", {"c"}}}, ""},
        {{{"a", {"b"}}, {"b", {"a"}}}, "circle: a b\n"},
        {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}}, "circle: a b c\n"},
        {{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {"b"}}}, "circle: b c\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(circles(c.arrows)), c.expected);
}

TEST(Merged, TakesEachFolderAsItsNameAndDropsArrowsWithinOne) {
    const Arrows folders = {{"display/terminal/input", {"display/terminal", "pc"}},
                            {"display/terminal", {"display/cells"}}};
    const Arrows expected = {{"display", {"pc"}}};
    EXPECT_EQ(merged(folders, top_level), expected);
}

TEST(Units, JoinASourceFileAndItsHeaderSoThatACircleThroughBothIsSeen) {
    const Arrows files = {{"a/one.cpp", {"a/one.h", "a/two.h"}},
                          {"a/two.cpp", {"a/two.h"}},
                          {"a/two.h", {"a/one.h"}},
                          {"a/three.cpp", {"a/one.h"}}};
    EXPECT_EQ(describe(circles(files)), "");
    EXPECT_EQ(describe(circles(merged(files, unit_of))), "circle: a/one a/two\n");
}

TEST(Units, AreNamedByThePathWithoutItsExtension) {
    EXPECT_EQ(unit_of("common/text_reader.cpp"), "common/text_reader");
    EXPECT_EQ(unit_of("common/text_reader.h"), "common/text_reader");
    EXPECT_EQ(unit_of("display/terminal/output/cell_diff.h"), "display/terminal/output/cell_diff");
}

}  // namespace
}  // namespace layout
