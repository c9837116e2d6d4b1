#pragma once
// Which of four processor classes the advert runs on, told by the processor's own behaviour.

#include <array>
#include <cstdint>
#include <string_view>

namespace advert {

// Class code 1 to 4: 8086, 80286, 80386, 80486 or later.
std::uint16_t detect_processor();

// Indexed by class code; entry 0 is unused.
inline constexpr std::array<std::string_view, 5> kProcessorNames = {"", "8086", "80286", "80386",
                                                                    "80486"};

}  // namespace advert
