// Turns the row-by-row description of the framed screen's picture into the 4,000 bytes of text
// memory that the advert copies to the screen, written out as a C++ source file.
//
// Usage: screen_image_generator DESCRIPTION OUTPUT.cpp

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
};
using Row = std::array<Cell, kColumns>;

struct Range {
    int first = 0;
    int last = 0;
};

// One logical line of the description: its line number (for messages) and its text.
struct Entry {
    int line = 0;
    std::string text;
};

struct Picture {
    std::array<Row, kRows> rows{};
    std::array<bool, kRows> defined{};
};

// The first problem found, with the line it is on (0 for one of the whole description).
struct Problem {
    int line = 0;
    std::string message;
};

bbs::Unexpected<Problem> problem_at(int line, std::string message) {
    return bbs::Unexpected{Problem{line, std::move(message)}};
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> parse_number(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<Range> parse_range(std::string_view text, int limit) {
    const auto dash = text.find('-');
    const auto first = parse_number(trim(text.substr(0, dash)));
    const auto last =
        dash == std::string_view::npos ? first : parse_number(trim(text.substr(dash + 1)));
    if (!first || !last || *first < 1 || *first > *last || *last > limit) return std::nullopt;
    return Range{*first, *last};
}

std::optional<std::uint8_t> parse_hex_byte(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

// Splits at the semicolons that are not inside a quoted text.
std::vector<std::string_view> split_items(std::string_view text) {
    std::vector<std::string_view> items;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ';' && !quoted) {
            items.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    items.push_back(trim(text.substr(start)));
    return items;
}

// Joins continuation lines (those starting with a blank) to the line before and drops comments.
std::vector<Entry> read_entries(std::istream& in) {
    std::vector<Entry> entries;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view trimmed = trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const bool continues = line.front() == ' ' || line.front() == '\t';
        if (continues && !entries.empty()) {
            entries.back().text += ' ';
            entries.back().text += trimmed;
        } else {
            entries.push_back({number, std::string(trimmed)});
        }
    }
    return entries;
}

// Applies one "COLUMNS CC/AA" or "COLUMNS "TEXT"/AA" item to a row, marking the columns it sets.
bbs::Result<void, Problem> apply_item(std::string_view item, Row& row,
                                      std::array<int, kColumns>& times_set) {
    const auto blank = item.find(' ');
    const auto slash = item.rfind('/');
    if (blank == std::string_view::npos || slash == std::string_view::npos || slash < blank)
        return problem_at(0, "expected COLUMNS CC/AA in \"" + std::string(item) + "\"");
    const auto columns = parse_range(item.substr(0, blank), kColumns);
    const std::string_view characters = trim(item.substr(blank + 1, slash - blank - 1));
    const auto attribute = parse_hex_byte(trim(item.substr(slash + 1)));
    if (!columns) return problem_at(0, "bad columns in \"" + std::string(item) + "\"");
    if (!attribute) return problem_at(0, "bad attribute in \"" + std::string(item) + "\"");

    const int width = columns->last - columns->first + 1;
    const bool is_text =
        characters.size() >= 2 && characters.front() == '"' && characters.back() == '"';
    const std::string_view text = is_text ? characters.substr(1, characters.size() - 2) : "";
    const auto code = is_text ? std::optional<std::uint8_t>(0) : parse_hex_byte(characters);
    if (!code) return problem_at(0, "bad character code in \"" + std::string(item) + "\"");
    if (is_text && static_cast<int>(text.size()) != width)
        return problem_at(0, "text does not fill its columns in \"" + std::string(item) + "\"");

    for (int column = columns->first; column <= columns->last; ++column) {
        const int text_index = column - columns->first;
        Cell& cell = row[column - 1];
        cell.character = is_text ? static_cast<std::uint8_t>(text[text_index]) : *code;
        cell.attribute = *attribute;
        ++times_set[column - 1];
    }
    return {};
}

// Builds the row of one entry ("ROWS: ITEMS") and stores it in every row of its range.
bbs::Result<void, Problem> apply_entry(const Entry& entry, Picture& picture) {
    const auto colon = entry.text.find(':');
    if (colon == std::string::npos) return problem_at(entry.line, "expected ROWS: ITEMS");
    const auto rows = parse_range(trim(std::string_view(entry.text).substr(0, colon)), kRows);
    if (!rows) return problem_at(entry.line, "bad rows");

    auto items = split_items(std::string_view(entry.text).substr(colon + 1));
    Row row{};
    std::array<int, kColumns> times_set{};
    bool copied = false;
    if (items.front().starts_with("as ")) {
        const auto source = parse_number(trim(items.front().substr(3)));
        if (!source || *source < 1 || *source > kRows || !picture.defined[*source - 1])
            return problem_at(entry.line, "\"as\" names a row that is not described before");
        row = picture.rows[*source - 1];
        copied = true;
        items.erase(items.begin());
    }
    for (std::string_view item : items) {
        if (const bbs::Result<void, Problem> applied = apply_item(item, row, times_set); !applied)
            return problem_at(entry.line, applied.error().message);
    }
    for (int column = 1; column <= kColumns; ++column) {
        const int times = times_set[column - 1];
        if (times > 1 || (times == 0 && !copied))
            return problem_at(entry.line, "column " + std::to_string(column) + " given " +
                                              std::to_string(times) + " times");
    }
    for (int row_number = rows->first; row_number <= rows->last; ++row_number) {
        if (picture.defined[row_number - 1])
            return problem_at(entry.line, "row " + std::to_string(row_number) + " given twice");
        picture.rows[row_number - 1] = row;
        picture.defined[row_number - 1] = true;
    }
    return {};
}

bbs::Result<void, Problem> build_picture(const std::vector<Entry>& entries, Picture& picture) {
    for (const Entry& entry : entries) {
        BBS_TRY(apply_entry(entry, picture));
    }
    for (int row_number = 1; row_number <= kRows; ++row_number) {
        if (!picture.defined[row_number - 1])
            return problem_at(0, "row " + std::to_string(row_number) + " is missing");
    }
    return {};
}

void write_source(const Picture& picture, const std::string& description, std::ostream& out) {
    out << "// Generated by tools/screen_image_generator from " << description
        << "; edit that file instead.\n\n"
           "#include \"advert/screen_image.h\"\n\n"
           "namespace advert {\n\n"
           "const std::array<std::uint8_t, kScreenImageBytes> kScreenImage = {\n";
    for (int row = 0; row < kRows; ++row) {
        out << "    // row " << row + 1 << '\n';
        for (int column = 0; column < kColumns; ++column) {
            if (column % 8 == 0) out << "   ";
            const Cell& cell = picture.rows[row][column];
            char text[32];
            std::snprintf(text, sizeof text, " 0x%02X, 0x%02X,", cell.character, cell.attribute);
            out << text;
            if (column % 8 == 7) out << '\n';
        }
    }
    out << "};\n\n}  // namespace advert\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: screen_image_generator DESCRIPTION OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    Picture picture;
    if (const bbs::Result<void, Problem> built = build_picture(read_entries(in), picture); !built) {
        std::cerr << argv[1] << ':' << built.error().line << ": " << built.error().message << '\n';
        return 1;
    }
    std::ostringstream source;
    write_source(picture, std::filesystem::path(argv[1]).filename().string(), source);
    std::ofstream out(argv[2], std::ios::binary);
    out << source.str();
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
