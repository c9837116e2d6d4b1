// Puts the board's web page, made in a private folder, in its place whole (page_folder.h).
//
// Usage: page_folder PAGE_DIR STAGED_DIR

#include <iostream>
#include <string>

#include "tools/page_folder/page_folder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: page_folder PAGE_DIR STAGED_DIR\n";
        return 2;
    }
    std::string notes;
    const bbs::MessageResult<> published = page_folder::publish(argv[1], argv[2], notes);
    if (!notes.empty()) std::cerr << "page_folder: " << notes;
    if (!published.ok()) {
        std::cerr << "page_folder: " << published.error().text << '\n';
        return 1;
    }
    return 0;
}
