// The build-time generator of the framed screen's picture: it must refuse a description that leaves
// a cell out, gives one twice or is malformed, naming the line, rather than build a wrong picture.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tools {
namespace {

namespace fs = std::filesystem;

struct Generated {
    int exit_code = -1;
    std::string output;  // the generated source
    std::string errors;  // standard error
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Generated generate(const std::string& description) {
    std::string pattern = (fs::temp_directory_path() / "screen-image-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    const fs::path dir = pattern;
    std::ofstream(dir / "picture.rows") << description;
    const std::string command = "'" SCREEN_IMAGE_GENERATOR "' '" + (dir / "picture.rows").string() +
                                "' '" + (dir / "picture.cpp").string() + "' 2>'" +
                                (dir / "errors.txt").string() + "'";
    const int status = std::system(command.c_str());
    Generated generated;
    generated.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    generated.output = read_all(dir / "picture.cpp");
    generated.errors = read_all(dir / "errors.txt");
    fs::remove_all(dir);
    return generated;
}

TEST(ScreenImageGeneratorTest, WritesEveryCellOfACompleteDescription) {
    const Generated generated = generate(
        "# all blank but row 2\n"
        "1: 1-80 20/07\n"
        "2: as 1; 3-4 \"Hi\"/1E;\n"
        "   80 DB/0F\n"
        "3-25: 1-80 B0/03\n");
    ASSERT_EQ(generated.exit_code, 0) << generated.errors;
    const std::size_t row2 = generated.output.find("// row 2\n");
    ASSERT_NE(row2, std::string::npos);
    EXPECT_EQ(generated.output.substr(row2 + 9, 63),
              "    0x20, 0x07, 0x20, 0x07, 0x48, 0x1E, 0x69, 0x1E, 0x20, 0x07,");
    EXPECT_NE(generated.output.find("0xDB, 0x0F,\n    // row 3"), std::string::npos);
}

TEST(ScreenImageGeneratorTest, RefusesFaultyDescriptionsNamingTheLine) {
    struct Case {
        const char* fault;
        std::string description;
        std::string message;
    };
    const std::string rest = "2-25: 1-80 20/07\n";
    const Case cases[] = {
        {"a column left out", "1: 1-79 20/07\n" + rest, ":1: column 80 given 0 times"},
        {"a column given twice", "1: 1-80 20/07; 5 B0/03\n" + rest, ":1: column 5 given 2 times"},
        {"a row given twice", "1: 1-80 20/07\n1-25: 1-80 20/07\n", ":2: row 1 given twice"},
        {"a row missing", "1-24: 1-80 20/07\n", "row 25 is missing"},
        {"a copy of a later row", "1: as 2\n" + rest, ":1: \"as\" names a row"},
        {"a text of the wrong width", "1: 1-79 20/07; 80 \"ab\"/07\n" + rest,
         ":1: text does not fill"},
        {"a bad attribute", "1: 1-80 20/7\n" + rest, ":1: bad attribute"},
        {"columns off the screen", "1: 1-81 20/07\n" + rest, ":1: bad columns"},
    };
    for (const Case& c : cases) {
        const Generated generated = generate(c.description);
        EXPECT_EQ(generated.exit_code, 1) << c.fault;
        EXPECT_NE(generated.errors.find(c.message), std::string::npos)
            << c.fault << ": " << generated.errors;
    }
}

}  // namespace
}  // namespace tools
