#pragma once
// The advert's own words on its text screens.

#include <string_view>

namespace advert {

inline constexpr std::string_view kDetected = " Detected";
inline constexpr std::string_view kHiFolks = " Hi Folks!!!!!!     ";  // 20 characters
inline constexpr std::string_view kPressAnyKey = "Press any key to Continue";
inline constexpr std::string_view kCallNow = "C A L L  N O W !";

static_assert(kHiFolks.size() == 20);

}  // namespace advert
