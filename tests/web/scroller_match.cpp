// Which frame of the wave scroller a screenshot of the web page's terminal shows, and how well, as
// the live pixel tests of the terminals judge theirs (tests/advert/scroller_screenshot.h), as JSON
// on standard output:
//
//   scroller_match SHOT.png   {"frame": K, "lit_share": L, "picture_share": P}

#include <iostream>

#include "display/pictures/png_file.h"
#include "scroller_screenshot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scroller_match SHOT.png\n";
        return 2;
    }
    const auto shot = display::pictures::read_png(argv[1]);
    if (!shot) {
        std::cerr << "scroller_match: no picture in " << argv[1] << '\n';
        return 1;
    }
    // The scroller's picture repeats after 255 frames.
    const auto frames = advert::testing::scroller_frames(255);
    const advert::testing::ScrollerMatch match = advert::testing::match_scroller(*shot, frames);
    std::cout << "{\"frame\": " << match.frame << ", \"lit_share\": " << match.lit_share
              << ", \"picture_share\": " << match.picture_share << "}\n";
    return 0;
}
