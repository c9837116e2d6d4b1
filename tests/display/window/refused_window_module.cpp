// Window modules the loader must refuse: one left behind by another version of the advert, whose
// screen would end the test if it were opened; built with NO_ENTRY_POINTS, a shared object that is
// no window module at all. Either ends the test if any of its code runs, a constructor included.

#include <cstdlib>

#include "display/window/window_module.h"

[[gnu::constructor]] static void end_the_test_when_loaded() {
    std::abort();
}

#ifndef NO_ENTRY_POINTS
[[gnu::section(".note.quillmoor.version"), gnu::used,
  gnu::aligned(4)]] constexpr auto kModuleVersionNote = display::window::version_note("0.9.0");

extern "C" {

[[gnu::visibility("default")]] void quillmoor_open_window_screen(const void*, void*) {
    std::abort();
}
}
#else
[[gnu::visibility("default")]] int not_a_window_module = 1;
#endif
