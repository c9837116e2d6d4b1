// Whatever bytes a caller sends the door's gateway, its reading of them as an opening request and
// as a stream of frames stays within them: a request's length is never past its bytes and a
// WebSocket's key is 24 characters, answered with a 28-character accept; each frame header is one
// of the protocol's sizes, never past the bytes, and a frame the gateway writes reads back with
// its own length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "tools/door_gateway/websocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace door_gateway;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto request = read_opening_request(text)) {
        if (request->length > size) std::abort();
        if (request->websocket) {
            if (request->key.size() != 24) std::abort();
            const std::string answer = switching_protocols(*request);
            const std::size_t accept = answer.find("Sec-WebSocket-Accept: ");
            if (accept == std::string::npos || answer.find("\r\n", accept) != accept + 22 + 28)
                std::abort();
        }
    }
    for (std::size_t at = 0; at < size;) {
        const auto header = read_frame_header(std::span(data + at, size - at));
        if (!header) break;
        const std::size_t sizes[] = {2, 4, 10, 6, 8, 14};
        bool known = false;
        for (const std::size_t each : sizes)
            known = known || header->size == each;
        if (!known || header->size > size - at || header->opcode > 15 || header->reserved > 7)
            std::abort();
        at += header->size;
        at += static_cast<std::size_t>(std::min<std::uint64_t>(header->length, size - at));
    }
    std::string frame;
    append_frame(kBinary, text, frame);
    const auto back = read_frame_header(
        std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
    if (!back || back->length != size || back->size + size != frame.size() || back->masked)
        std::abort();
    return 0;
}
