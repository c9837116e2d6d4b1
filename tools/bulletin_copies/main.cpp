// Writes a bulletin's copies for the callers whose terminals do not take code page 437 ANSI,
// beside it, as BBS packages look for them: NAME.asc for ASCII callers and NAME.utf8.ans for UTF-8
// callers (copy_maker.h). The board's after-call script runs it after zembran.
//
// Usage: quillmoor-bulletin-copies BULLETIN.ans

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "tools/bulletin_copies/copy_files.h"

namespace {

constexpr char kProgram[] = "quillmoor-bulletin-copies";

int fail(const std::string& message) {
    std::cerr << kProgram << ": " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::cerr << "usage: " << kProgram << " BULLETIN.ans\n";
        return 2;
    }
    const std::string path = argv[1];
    // The copies go beside the bulletin's name (beside the link, when it is one), so the program
    // works in that directory, reached under the same rule as every file it opens.
    bbs::ResolvedName place;
    if (const int failed = bbs::resolve_name(path, bbs::LastLink::Keep, place); failed != 0)
        return fail("cannot reach the bulletin " + bbs::quoted_value(path) + " (" +
                    std::strerror(failed) + ")");
    if (place.leaf_is_process_link || ::fchdir(place.directory.get()) != 0)
        return fail("the bulletin " + bbs::quoted_value(path) + " is not a file in a directory");
    if (auto written = bulletin_copies::write_copies(place.leaf); !written)
        return fail(written.error().text);
    return 0;
}
