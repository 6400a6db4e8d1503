// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Framing of the link protocol: marker, station, command, sequence, flags, length, payload, CRC.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrace::protocol {

inline constexpr std::uint8_t kMarker0 = 0xA5;
inline constexpr std::uint8_t kMarker1 = 0x5A;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kCrcSize = 2;
inline constexpr std::size_t kMaxPayload = 16384;
inline constexpr std::size_t kMaxFrame = kHeaderSize + kMaxPayload + kCrcSize;
inline constexpr std::uint8_t kFlagReply = 0x01;
inline constexpr std::uint8_t kDefaultStation = 1;

struct Frame {
    std::uint8_t station = kDefaultStation;
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    bool reply = false;
    std::vector<std::uint8_t> payload;
};

// CRC-16/MODBUS.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size);

// The frame's bytes; the payload must not exceed kMaxPayload.
std::vector<std::uint8_t> EncodeFrame(const Frame& frame);

enum class DecodeStatus { NeedMore, Invalid, Valid };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::NeedMore;
    // Valid: the frame's length. Invalid: bytes to drop before searching again (at least 1).
    std::size_t length = 0;
};

// Looks at the bytes from the start of a buffer. `frame` is filled only when Valid.
DecodeResult DecodeFrame(const std::uint8_t* data, std::size_t size, Frame* frame);

// Collects bytes that arrive in chunks of any size and hands out whole frames, dropping
// garbage in between. Never holds more than one largest frame plus one chunk.
class FrameAssembler {
public:
    void Push(const std::uint8_t* data, std::size_t size);
    // Next valid frame, if one is complete.
    bool Pop(Frame& frame);
    void Clear() {
        m_buffer.clear();
        m_dropped = 0;
    }
    std::size_t Pending() const { return m_buffer.size(); }
    // Bytes of the frame being received, when its header has arrived; 0 otherwise.
    std::size_t ExpectedLength() const;
    std::size_t DroppedBytes() const { return m_dropped; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_dropped = 0;
};

} // namespace kestrace::protocol
