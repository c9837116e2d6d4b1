// advert: the Quillmoor BBS's advertisement, run on the emulated PC with the display that the
// environment asks for. The advert itself always ends with exit code 0; the launcher has codes of
// its own for bad settings and runs that cannot go on.

#include "advert/run_sequence.h"
#include "display/launcher/launch.h"

int main() {
    return display::launcher::launch(advert::RunAdvert);
}
