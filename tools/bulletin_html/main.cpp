// Turns a bulletin, code page 437 text with ANSI colour as zembran writes it, into the HTML rows
// of the board's web page (html_rows.h), so that the page shows the bulletin as coloured text.
//
// Usage: bulletin_html BULLETIN.ans OUTPUT.html

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_html/html_rows.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bulletin_html BULLETIN.ans OUTPUT.html\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string ansi{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::cerr << "bulletin_html: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << bulletin_html::html_rows(bulletin_ansi::draw_ansi(ansi));
    if (!out.flush()) {
        std::cerr << "bulletin_html: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
