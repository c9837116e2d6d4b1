#include "tools/door_gateway/websocket.h"

#include <algorithm>
#include <cctype>

#include "display/terminal/pixels/base64.h"
#include "tools/door_gateway/sha1.h"

namespace door_gateway {
namespace {

constexpr std::string_view kHandshakeGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Whether a comma-separated header value holds `token`, in any letter case.
bool has_token(std::string_view value, std::string_view token) {
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (lower(trimmed(value.substr(0, comma))) == token) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::optional<OpeningRequest> read_opening_request(std::string_view bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    OpeningRequest request;
    request.length = end + 4;
    std::string_view lines = bytes.substr(0, end + 2);
    const std::size_t first_end = lines.find("\r\n");
    const std::string_view request_line = lines.substr(0, first_end);
    lines.remove_prefix(first_end + 2);
    bool upgrade = false, connection = false, version = false;
    while (!lines.empty()) {
        const std::size_t line_end = lines.find("\r\n");
        const std::string_view line = lines.substr(0, line_end);
        lines.remove_prefix(line_end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = lower(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "upgrade")
            upgrade = has_token(value, "websocket");
        else if (name == "connection")
            connection = has_token(value, "upgrade");
        else if (name == "sec-websocket-version")
            version = value == "13";
        else if (name == "sec-websocket-key")
            request.key = std::string(value);
        else if (name == "sec-websocket-protocol")
            request.offers_binary = has_token(value, "binary");
    }
    // A key is 16 bytes in base64: 24 characters.
    const bool key_ok =
        request.key.size() == 24 && std::all_of(request.key.begin(), request.key.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
        });
    request.websocket =
        request_line.starts_with("GET ") && upgrade && connection && version && key_ok;
    return request;
}

std::string switching_protocols(const OpeningRequest& request) {
    std::string key = request.key;
    key.append(kHandshakeGuid);
    const auto digest = sha1(key);
    std::string accept;
    display::terminal::pixels::append_base64(digest, accept);
    std::string out =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    out += "Sec-WebSocket-Accept: " + accept + "\r\n";
    if (request.offers_binary) out += "Sec-WebSocket-Protocol: binary\r\n";
    out += "\r\n";
    return out;
}

std::string not_a_websocket() {
    constexpr std::string_view kBody =
        "This is the board's WebSocket gateway: call it from the board's web page.\n";
    return "HTTP/1.1 426 Upgrade Required\r\nUpgrade: websocket\r\nConnection: close\r\n"
           "Content-Type: text/plain\r\nContent-Length: " +
           std::to_string(kBody.size()) + "\r\n\r\n" + std::string(kBody);
}

std::optional<FrameHeader> read_frame_header(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    FrameHeader header;
    header.final = (bytes[0] & 0x80) != 0;
    header.reserved = static_cast<std::uint8_t>((bytes[0] >> 4) & 0x07);
    header.opcode = bytes[0] & 0x0f;
    header.masked = (bytes[1] & 0x80) != 0;
    std::size_t at = 2;
    header.length = bytes[1] & 0x7f;
    const std::size_t extended = header.length == 126 ? 2 : header.length == 127 ? 8 : 0;
    if (bytes.size() < at + extended + (header.masked ? 4 : 0)) return std::nullopt;
    if (extended > 0) {
        header.length = 0;
        for (std::size_t i = 0; i < extended; ++i)
            header.length = (header.length << 8) | bytes[at + i];
        at += extended;
    }
    if (header.masked) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, header.mask);
        at += 4;
    }
    header.size = at;
    return header;
}

void append_frame(std::uint8_t opcode, std::string_view payload, std::string& out) {
    out += static_cast<char>(0x80 | opcode);
    const std::uint64_t length = payload.size();
    if (length < 126) {
        out += static_cast<char>(length);
    } else if (length <= 0xffff) {
        out += static_cast<char>(126);
        for (int shift = 8; shift >= 0; shift -= 8)
            out += static_cast<char>((length >> shift) & 0xff);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out += static_cast<char>((length >> shift) & 0xff);
    }
    out.append(payload);
}

void append_close(std::uint16_t code, std::string_view reason, std::string& out) {
    std::string payload;
    payload += static_cast<char>(code >> 8);
    payload += static_cast<char>(code & 0xff);
    payload.append(reason.substr(0, 123));
    append_frame(kClose, payload, out);
}

}  // namespace door_gateway
