// The door's gateway's reading of a browser's opening request and frame headers, on requests and
// headers as a hostile caller may send them; the accept key of the protocol's own example; and
// SHA-1 against its published test vectors.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/door_gateway/gateway.h"
#include "tools/door_gateway/sha1.h"
#include "tools/door_gateway/websocket.h"

namespace door_gateway {
namespace {

std::string hex(const std::array<std::uint8_t, 20>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : digest) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

TEST(DoorGatewaySha1, GivesThePublishedDigests) {
    EXPECT_EQ(hex(sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex(sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(hex(sha1(std::string(1000000, 'a'))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";

std::string request_with(const std::string& headers) {
    return "GET /door HTTP/1.1\r\nHost: board.example\r\n" + headers + "\r\n";
}

TEST(DoorGatewayRequest, AnswersTheProtocolsOwnExample) {
    const auto request = read_opening_request(request_with(
        "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + std::string(kKey) +
        "\r\nSec-WebSocket-Version: 13\r\n"));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->websocket);
    const std::string answer = switching_protocols(*request);
    EXPECT_NE(answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
              std::string::npos);
    EXPECT_EQ(answer.find("Sec-WebSocket-Protocol"), std::string::npos);
}

TEST(DoorGatewayRequest, TakesOnlyAWholeWebSocketRequest) {
    const std::string key = "Sec-WebSocket-Key: " + std::string(kKey) + "\r\n";
    const std::string good =
        "Upgrade: websocket\r\nConnection: Upgrade\r\n" + key + "Sec-WebSocket-Version: 13\r\n";
    struct Case {
        std::string request;
        bool websocket;
        bool binary;
    };
    const std::vector<Case> cases = {
        {request_with("upgrade: WebSocket\r\nconnection: keep-alive, Upgrade\r\n" + key +
                      "sec-websocket-version: 13\r\nSec-WebSocket-Protocol: chat, binary\r\n"),
         true, true},
        {request_with("Upgrade: websocket\r\nConnection: Upgrade\r\n" + key), false, false},
        {request_with("Upgrade: websocket\r\nConnection: Upgrade\r\n" + key +
                      "Sec-WebSocket-Version: 8\r\n"),
         false, false},
        {request_with("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"),
         false, false},
        {request_with("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                      "short\r\nSec-WebSocket-Version: 13\r\n"),
         false, false},
        {request_with("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                      "dGhlIHNhbXBsZSBub25jZQ=\r\n\r\nX\r\n"
                      "Sec-WebSocket-Version: 13\r\n"),
         false, false},
        {request_with("Upgrade: h2c\r\nConnection: Upgrade\r\n" + key +
                      "Sec-WebSocket-Version: 13\r\n"),
         false, false},
        {"POST /door HTTP/1.1\r\n" + good + "\r\n", false, false},
        {request_with("garbage without a colon\r\n" + good + "Sec-WebSocket-Protocol: binaryx\r\n"),
         true, false},
    };
    for (const Case& each : cases) {
        const auto request = read_opening_request(each.request);
        ASSERT_TRUE(request) << each.request;
        EXPECT_EQ(request->websocket, each.websocket) << each.request;
        EXPECT_EQ(request->offers_binary, each.binary) << each.request;
    }
    EXPECT_FALSE(read_opening_request("GET / HTTP/1.1\r\nUpgrade: websocket\r\n"));
}

TEST(DoorGatewayFrames, ReadsEachLengthFormAndWaitsForAWholeHeader) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t length;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {{0x82, 0x85, 1, 2, 3, 4}, 5, 6},
        {{0x82, 0xfe, 0x01, 0x00, 1, 2, 3, 4}, 256, 8},
        {{0x82, 0xff, 0, 0, 0, 0, 0x01, 0, 0, 0, 1, 2, 3, 4}, 16 * 1024 * 1024, 14},
        {{0x82, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4},
         ~std::uint64_t{0},
         14},
    };
    for (const Case& each : cases) {
        const auto header = read_frame_header(each.bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->length, each.length);
        EXPECT_EQ(header->size, each.size);
        EXPECT_TRUE(header->masked);
        EXPECT_EQ(header->mask[3], 4);
        for (std::size_t cut = 0; cut < each.bytes.size(); ++cut)
            EXPECT_FALSE(read_frame_header(std::span(each.bytes.data(), cut))) << cut;
    }
    const std::vector<std::uint8_t> reserved = {0xf1, 0x00};
    const auto header = read_frame_header(reserved);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->reserved, 7);
    EXPECT_FALSE(header->masked);
}

TEST(DoorGatewayFrames, WritesTheServersFramesInTheShortestLengthForm) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{125}, std::size_t{126},
                                     std::size_t{65535}, std::size_t{65536}}) {
        std::string out;
        append_frame(kBinary, std::string(length, 'x'), out);
        const auto header = read_frame_header(
            std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->length, length);
        EXPECT_EQ(header->size, length < 126 ? 2u : length < 65536 ? 4u : 10u);
        EXPECT_EQ(out.size(), header->size + length);
        EXPECT_FALSE(header->masked);
        EXPECT_TRUE(header->final);
    }
}

// The line a caller past the gateway's lines gets, for one line and for many.
TEST(DoorGatewayBusyLine, SaysHowManyLinesTheBoardHas) {
    EXPECT_EQ(busy_line(1),
              "\r\nThe board's web line is busy. Please call again in a few minutes.\r\n");
    EXPECT_EQ(busy_line(16),
              "\r\nAll 16 of the board's web lines are busy. Please call again in a "
              "few minutes.\r\n");
}

}  // namespace
}  // namespace door_gateway
