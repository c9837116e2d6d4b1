#pragma once
// The advert's own words on its text screens.

#include <string_view>

namespace advert {

inline constexpr std::string_view Detected = " Detected";
inline constexpr std::string_view HiFolks = " Hi Folks!!!!!!     ";  // 20 characters
inline constexpr std::string_view PressAnyKey = "Press any key to Continue";
inline constexpr std::string_view CallNow = "C A L L  N O W !";

static_assert(HiFolks.size() == 20);

}  // namespace advert
