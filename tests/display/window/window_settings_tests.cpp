// The window's own setting: the shape of its picture, and a one-line refusal of any other value.

#include "display/window/window_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace display::window {
namespace {

TEST(WindowSettings, AspectOfTheWindow) {
    const std::pair<std::optional<std::string>, Aspect> accepted[] = {
        {std::nullopt, Aspect::SquarePixels},
        {"", Aspect::SquarePixels},
        {"4:3", Aspect::FourByThree},
        {"square", Aspect::SquarePixels},
    };
    for (const auto& [text, aspect] : accepted) {
        const auto settings = parse_window_settings({text});
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        EXPECT_EQ(settings->aspect, aspect) << text.value_or("(unset)");
    }
    for (const char* text : {"16:9", "4:3\t"}) {
        const auto bad = parse_window_settings({text});
        ASSERT_FALSE(bad.ok()) << text;
        EXPECT_EQ(bad.error().text.rfind("ADVERT_ASPECT: ", 0), 0u) << bad.error().text;
        EXPECT_EQ(bad.error().text.find('\t'), std::string::npos) << bad.error().text;
    }
    EXPECT_NE(parse_window_settings({"4:3\t"}).error().text.find("\"4:3\\x09\""),
              std::string::npos);
}

}  // namespace
}  // namespace display::window
