// Window modules the loader must refuse: one left behind by another version of the advert, whose
// screen would end the test if it were opened; built with NO_ENTRY_POINTS, a shared object that is
// no window module at all.

#include <cstdlib>

#ifndef NO_ENTRY_POINTS
extern "C" {

[[gnu::visibility("default")]] const char* quillmoor_window_module_version() {
    return "0.9.0";
}

[[gnu::visibility("default")]] void quillmoor_open_window_screen(const void*, void*) {
    std::abort();
}
}
#else
[[gnu::visibility("default")]] int not_a_window_module = 1;
#endif
