// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/communicater/protocol/Frame.h"

#include <gtest/gtest.h>

namespace {

using namespace kestrace::protocol;

// Checks the wire format in both directions, then the recovery of frames from a byte stream.
// Sample builds a predictable frame, EncodeFrame turns it into bytes, and the tests damage, cut or
// join those bytes before decoding. DecodeFrame judges one buffer as valid, invalid or incomplete.
// FrameAssembler keeps bytes between Push calls, so Pop has to be repeated until it returns false.
Frame Sample(std::size_t payloadSize = 5) {
    Frame f;
    f.station = 1;
    f.command = 0x92;
    f.sequence = 7;
    f.reply = true;
    for (std::size_t i = 0; i < payloadSize; ++i) {
        f.payload.push_back(std::uint8_t(i * 37));
    }
    return f;
}

TEST(Frame, EncodeDecodeRoundTripIncludingEmptyAndLargestPayload) {
    for (std::size_t size : {std::size_t(0), std::size_t(5), kMaxPayload}) {
        const Frame in = Sample(size);
        const auto bytes = EncodeFrame(in);
        ASSERT_EQ(bytes.size(), kHeaderSize + size + kCrcSize);
        Frame out;
        const DecodeResult r = DecodeFrame(bytes.data(), bytes.size(), &out);
        ASSERT_EQ(r.status, DecodeStatus::Valid);
        EXPECT_EQ(r.length, bytes.size());
        EXPECT_EQ(out.command, in.command);
        EXPECT_EQ(out.sequence, in.sequence);
        EXPECT_EQ(out.station, in.station);
        EXPECT_TRUE(out.reply);
        EXPECT_EQ(out.payload, in.payload);
    }
}

TEST(Frame, Crc16IsModbus) {
    // An array of characters rather than a string literal, whose closing zero would be counted by
    // sizeof and change the checksum.
    const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(text, sizeof text), 0x4B37);
}

TEST(Frame, RejectionTable) {
    const auto good = EncodeFrame(Sample());
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        DecodeStatus expected;
    };
    // The length is stored low byte first: 0x41 at offset 7 makes 0x4105, over the limit, while
    // 0x40 at offset 6 makes 64, allowed but longer than the five bytes present.
    const Case cases[] = {
        {"first marker byte", 0, 0x00, DecodeStatus::Invalid},
        {"second marker byte", 1, 0x00, DecodeStatus::Invalid},
        {"unknown flag", 5, 0x02, DecodeStatus::Invalid},
        {"length over the largest payload", 7, 0x41, DecodeStatus::Invalid},
        {"payload byte (checksum)", 9, 0xEE, DecodeStatus::Invalid},
        {"checksum byte", good.size() - 1, 0x00, DecodeStatus::Invalid},
        {"length longer than the bytes so far", 6, 0x40, DecodeStatus::NeedMore},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        // If the byte already holds the test value, one is added, so the frame is really altered.
        bytes[c.offset] = c.value == bytes[c.offset] ? std::uint8_t(c.value + 1) : c.value;
        const DecodeResult r = DecodeFrame(bytes.data(), bytes.size(), nullptr);
        EXPECT_EQ(r.status, c.expected) << c.what;
        // A caller that skips r.length bytes after a rejection would never move on if it were
        // zero.
        if (r.status == DecodeStatus::Invalid) {
            EXPECT_GE(r.length, 1u) << c.what;
        }
    }
    // Starts at zero, so an empty buffer also counts as incomplete rather than invalid.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(DecodeFrame(good.data(), cut, nullptr).status, DecodeStatus::NeedMore) << cut;
    }
}

TEST(FrameAssembler, FindsFramesInAnyChunkingAmidGarbage) {
    std::vector<std::uint8_t> stream{0x00, 0xA5, 0xA5, 0x13};
    auto first = EncodeFrame(Sample(3));
    auto broken = EncodeFrame(Sample(4));
    broken[9] ^= 0xFF; // fails its checksum and must be skipped
    auto second = EncodeFrame(Sample(200));
    stream.insert(stream.end(), first.begin(), first.end());
    stream.insert(stream.end(), broken.begin(), broken.end());
    // A false start right before a real frame: dropping it must not swallow the frame behind it.
    stream.insert(stream.end(), {0xA5, 0x5A, 0x01});
    stream.insert(stream.end(), second.begin(), second.end());

    for (std::size_t chunk : {1u, 2u, 7u, 64u, 4096u}) {
        FrameAssembler assembler;
        std::vector<std::size_t> sizes;
        for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
            assembler.Push(stream.data() + pos, std::min(chunk, stream.size() - pos));
            Frame f;
            // One push can complete several frames; with chunk 4096 the whole stream arrives at
            // once.
            while (assembler.Pop(f)) {
                sizes.push_back(f.payload.size());
            }
        }
        EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 200})) << "chunk " << chunk;
        EXPECT_LT(assembler.Pending(), kHeaderSize) << "chunk " << chunk;
    }
}

TEST(FrameAssembler, HeaderClaimingTooMuchIsDroppedNotAwaited) {
    FrameAssembler assembler;
    // The last two bytes claim 65535 payload bytes. Waiting for them would hold up the frames that
    // follow.
    const std::uint8_t header[] = {0xA5, 0x5A, 1, 1, 1, 0, 0xFF, 0xFF};
    assembler.Push(header, sizeof header);
    Frame f;
    EXPECT_FALSE(assembler.Pop(f));
    EXPECT_EQ(assembler.Pending(), 0u);
}

} // namespace
