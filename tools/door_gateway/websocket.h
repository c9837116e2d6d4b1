#pragma once
// The WebSocket protocol (RFC 6455) as the door's gateway speaks it to a browser: the opening
// handshake, the frames' headers and the server's own frames.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace door_gateway {

// A browser's opening request, read up to its empty line.
struct OpeningRequest {
    std::size_t length = 0;  // the request's bytes, its empty line included
    bool websocket = false;  // GET with Upgrade: websocket, version 13 and a key
    std::string key;
    bool offers_binary = false;  // "binary" among its subprotocols, as websockify's clients ask
};

// The longest opening request taken; a longer one is no browser's.
inline constexpr std::size_t kLongestRequest = 8192;

// The request at the start of `bytes`, or nothing while its empty line has not come.
std::optional<OpeningRequest> read_opening_request(std::string_view bytes);

// The server's answer that opens the WebSocket.
std::string switching_protocols(const OpeningRequest& request);
// The answer to a request that is no WebSocket's.
std::string not_a_websocket();

enum Opcode : std::uint8_t {
    kContinuation = 0,
    kText = 1,
    kBinary = 2,
    kClose = 8,
    kPing = 9,
    kPong = 10,
};

struct FrameHeader {
    bool final = false;
    std::uint8_t reserved = 0;  // the three bits an extension would use
    std::uint8_t opcode = 0;
    bool masked = false;
    std::uint64_t length = 0;
    std::uint8_t mask[4] = {};
    std::size_t size = 0;  // the header's own bytes
};

// The header at the start of `bytes`, or nothing while it has not come whole.
std::optional<FrameHeader> read_frame_header(std::span<const std::uint8_t> bytes);

// Appends one final, unmasked frame, as a server sends.
void append_frame(std::uint8_t opcode, std::string_view payload, std::string& out);
// Appends a close frame with its code and reason.
void append_close(std::uint16_t code, std::string_view reason, std::string& out);

}  // namespace door_gateway
