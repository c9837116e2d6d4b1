// The bytes of each pixel frame in the output of a scripted terminal run with ADVERT_PIXELS: how
// many frames, their median, the largest. A frame runs from its cursor home to the end of its last
// sixel or kitty command.
// Usage: recorded_frame_bytes OUTPUT_FILE

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where the frame that starts at `start` ends: after the sixel sequence's terminator, or after
// the kitty command of the last chunk (m=0).
std::size_t frame_end(std::string_view out, std::size_t start, bool kitty) {
    std::size_t at = start;
    while (true) {
        const std::size_t terminator = out.find("\x1b\\", at);
        if (terminator == std::string_view::npos) return out.size();
        const std::string_view command = out.substr(at, terminator - at);
        at = terminator + 2;
        if (!kitty || command.substr(0, command.find(';')).find("m=0") != std::string_view::npos)
            return at;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recorded_frame_bytes OUTPUT_FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::size_t> sizes;
    for (const bool kitty : {false, true}) {
        const std::string_view start = kitty ? "\x1b[H\x1b_Ga=T" : "\x1b[H\x1bP";
        for (std::size_t at = out.find(start); at != std::string::npos;
             at = out.find(start, at + 1))
            sizes.push_back(frame_end(out, at, kitty) - at);
    }
    if (sizes.empty()) {
        std::printf("no pixel frames\n");
        return 1;
    }
    std::sort(sizes.begin(), sizes.end());
    std::printf("%zu frames, median %zu bytes, largest %zu bytes\n", sizes.size(),
                sizes[sizes.size() / 2], sizes.back());
    return 0;
}
