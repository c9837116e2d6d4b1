#pragma once
// SHA-1 (FIPS 180-4), which a WebSocket handshake uses to show the server read the client's key.

#include <array>
#include <cstdint>
#include <string_view>

namespace door_gateway {

std::array<std::uint8_t, 20> sha1(std::string_view message);

}  // namespace door_gateway
