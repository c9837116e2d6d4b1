#pragma once
// What the benchmarks that run the emulated PC share: a display that shows nothing and the VGA ROM
// the machine needs, without which a benchmark cannot run at all.

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "pc/display.h"
#include "pc/vga_rom.h"

namespace bench_support {

class NoDisplay final : public pc::Display {
  public:
    void show_frame(const pc::VisibleState&) override {}
    void deliver_keys(std::uint64_t, pc::Keyboard&) override {}
    void finish(const pc::VisibleState&) override {}
};

// The ROM the environment names, or the installed one; a missing ROM ends the benchmark.
inline pc::VgaRom loaded_rom_or_exit() {
    bbs::MessageResult<pc::VgaRom> load = pc::load_vga_rom(pc::vga_rom_path_from_environment());
    if (!load.ok()) {
        std::fprintf(stderr, "%s\n", load.error().text.c_str());
        std::exit(1);
    }
    return std::move(*load);
}

}  // namespace bench_support
