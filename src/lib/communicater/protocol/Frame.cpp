// SPDX-License-Identifier: GPL-3.0-or-later
#include "Frame.h"

#include <algorithm>

namespace kestrace::protocol {

// Packs frames into bytes and finds them again in a received stream. A frame is two markers,
// station, command, sequence, flags, a two-byte length, the payload and a CRC, both numbers low
// byte first. DecodeFrame judges the bytes at one position; FrameAssembler collects chunks through
// Push, and Pop moves along them with DecodeFrame until a valid frame turns up. Encoder and
// decoder must run the CRC over the same bytes, from the station to the payload's end.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
        }
    }
    return crc;
}

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
    // A longer payload is cut, since DecodeFrame refuses lengths above this limit.
    const std::size_t n = std::min(frame.payload.size(), kMaxPayload);
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + n + kCrcSize);
    out.push_back(kMarker0);
    out.push_back(kMarker1);
    out.push_back(frame.station);
    out.push_back(frame.command);
    out.push_back(frame.sequence);
    out.push_back(frame.reply ? kFlagReply : 0);
    out.push_back(std::uint8_t(n & 0xFF));
    out.push_back(std::uint8_t(n >> 8));
    out.insert(out.end(), frame.payload.begin(), frame.payload.begin() + std::ptrdiff_t(n));
    const std::uint16_t crc = Crc16(out.data() + 2, out.size() - 2);
    out.push_back(std::uint8_t(crc & 0xFF));
    out.push_back(std::uint8_t(crc >> 8));
    return out;
}

// NeedMore comes with length 0, Invalid with 1 so that the caller can move on a byte, and Valid
// with the whole frame's length. `frame` is written only when Valid and may be null for a mere
// test.
DecodeResult DecodeFrame(const std::uint8_t* data, std::size_t size, Frame* frame) {
    if (size == 0) {
        return {DecodeStatus::NeedMore, 0};
    }
    if (data[0] != kMarker0) {
        return {DecodeStatus::Invalid, 1};
    }
    if (size < 2) {
        return {DecodeStatus::NeedMore, 0};
    }
    if (data[1] != kMarker1) {
        return {DecodeStatus::Invalid, 1};
    }
    if (size < kHeaderSize) {
        return {DecodeStatus::NeedMore, 0};
    }
    const std::uint8_t flags = data[5];
    const std::size_t n = std::size_t(data[6]) | (std::size_t(data[7]) << 8);
    // Refused before the payload is waited for; otherwise a false marker could claim up to 65535
    // bytes and hold up the stream.
    if ((flags & ~kFlagReply) != 0 || n > kMaxPayload) {
        return {DecodeStatus::Invalid, 1};
    }
    // Three payload bytes make 8 + 3 + 2 = 13.
    const std::size_t total = kHeaderSize + n + kCrcSize;
    if (size < total) {
        return {DecodeStatus::NeedMore, 0};
    }
    const std::uint16_t crc = Crc16(data + 2, kHeaderSize - 2 + n);
    const std::uint16_t sent =
        std::uint16_t(data[kHeaderSize + n] | (data[kHeaderSize + n + 1] << 8));
    if (crc != sent) {
        return {DecodeStatus::Invalid, 1};
    }
    if (frame) {
        frame->station = data[2];
        frame->command = data[3];
        frame->sequence = data[4];
        frame->reply = (flags & kFlagReply) != 0;
        frame->payload.assign(data + kHeaderSize, data + kHeaderSize + n);
    }
    return {DecodeStatus::Valid, total};
}

namespace {

// Offset of the first complete, valid frame at or after `from`, or the buffer's size.
std::size_t FindCompleteFrame(const std::vector<std::uint8_t>& buffer, std::size_t from) {
    // Adding on the left keeps an empty buffer from wrapping below zero.
    for (std::size_t i = from; i + 1 < buffer.size(); ++i) {
        if (buffer[i] == kMarker0 && buffer[i + 1] == kMarker1 &&
            DecodeFrame(buffer.data() + i, buffer.size() - i, nullptr).status ==
                DecodeStatus::Valid) {
            return i;
        }
    }
    return buffer.size();
}

} // namespace

void FrameAssembler::Push(const std::uint8_t* data, std::size_t size) {
    m_buffer.insert(m_buffer.end(), data, data + size);
}

// Gives one frame per call, so call it until it returns false after a Push. Bytes skipped on the
// way are counted in m_dropped, and `frame` is untouched when none is found.
bool FrameAssembler::Pop(Frame& frame) {
    std::size_t start = 0;
    bool found = false;
    while (start < m_buffer.size()) {
        const DecodeResult r =
            DecodeFrame(m_buffer.data() + start, m_buffer.size() - start, &frame);
        if (r.status == DecodeStatus::NeedMore) {
            // A false marker may claim bytes that hold a real frame: take a complete frame
            // further on if there is one.
            const std::size_t later = FindCompleteFrame(m_buffer, start + 1);
            if (later == m_buffer.size()) {
                // Nothing complete follows, so the bytes from `start` stay for the next Push to
                // finish.
                break;
            }
            m_dropped += later - start;
            start = later;
            continue;
        }
        if (r.status == DecodeStatus::Invalid) {
            // Skip to the next possible marker in one step.
            std::size_t next = start + r.length;
            while (next < m_buffer.size() && m_buffer[next] != kMarker0) {
                ++next;
            }
            m_dropped += next - start;
            start = next;
            continue;
        }
        start += r.length;
        found = true;
        break;
    }
    // Removes the skipped bytes and the frame just taken, which brings an unfinished frame's
    // marker to the front, where ExpectedLength looks.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(start));
    return found;
}

// The full length of the frame at the front, not the bytes still to come. 0 means it cannot be
// told yet: too few bytes, no marker in front or a length over the limit.
std::size_t FrameAssembler::ExpectedLength() const {
    if (m_buffer.size() < kHeaderSize || m_buffer[0] != kMarker0 || m_buffer[1] != kMarker1) {
        return 0;
    }
    const std::size_t n = std::size_t(m_buffer[6]) | (std::size_t(m_buffer[7]) << 8);
    return n > kMaxPayload ? 0 : kHeaderSize + n + kCrcSize;
}

} // namespace kestrace::protocol
