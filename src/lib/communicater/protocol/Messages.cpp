// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include "Bytes.h"
#include "Frame.h"

namespace kestrace::protocol {

namespace {

// Turns the typed requests and replies into payload bytes and back, one encoder and one decoder
// per layout. An encoder writes fields in a fixed order and its decoder reads them in the same
// order, so both must change together. Limits on counts and text lengths are enforced while
// decoding, not while encoding. Reply decoders go through OkReply, which takes off the status byte
// and makes an error reply fail like a malformed one; ReplyStatus tells the two apart.
bool IsAscii(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// Shared start of the element read and write requests. ReadElemAddress reads these four fields
// back in the same order.
void WriteElemAddress(ByteWriter& w, const ElemRequest& r) {
    w.U32(r.dataType);
    w.Text(r.letters);
    w.U32(r.address);
    w.U8(r.bit);
}

// Leaves the reader just past the bit number, so a write can go on to its value and a read can
// insist on the end. Empty letters, more than four, or bytes outside 0x20 to 0x7E are rejected.
bool ReadElemAddress(ByteReader& rd, ElemRequest& r) {
    r.dataType = rd.U32();
    r.letters = rd.Text();
    r.address = rd.U32();
    r.bit = rd.U8();
    return rd.Ok() && !r.letters.empty() && r.letters.size() <= kMaxLettersLength &&
           IsAscii(r.letters);
}

// Returns a reader placed after the status byte. With any other status the caller gets a reader
// over nothing, so its later reads and end check fail and it returns nullopt without testing the
// status itself.
ByteReader OkReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    if (rd.U8() != ST_OK) {
        return ByteReader(nullptr, 0); // a failed reader: no payload to read
    }
    return rd;
}

} // namespace

// Parity goes into bits 4 and 5, bit 6 means two stop bits and bit 7 eight data bits. For 8 data
// bits, 1 stop bit and parity 2 the result is 0x08 | 0x20 | 0x80 = 0xA8.
std::uint8_t EncodeSerialFormat(int dataBits, int stopBits, int parity) {
    std::uint8_t b = kFormatValid;
    b |= std::uint8_t((parity & 0x3) << 4);
    if (stopBits == 2) {
        b |= 0x40;
    }
    if (dataBits == 8) {
        b |= 0x80;
    }
    return b;
}

std::size_t MaxSamplesPerReply(std::size_t channels) {
    // A sample is a 4-byte index plus one 4-byte word per channel.
    const std::size_t perSample = 4 + 4 * channels;
    // The 5 bytes are status, channel count, 16-bit sample count and flags, as Encode(PollReply)
    // writes them. With 16 channels, 16379 / 68 gives 240 samples; with one channel, 16379 / 8
    // gives 2047, which is then cut to 1024.
    const std::size_t fit = (kMaxPayload - 5) / perSample;
    return fit < kMaxPollSamples ? fit : kMaxPollSamples;
}

std::vector<std::uint8_t> Encode(const OscilloSetRequest& r) {
    ByteWriter w;
    w.U16(r.period);
    // The count travels in one byte and DecodeOscilloSet accepts 1 to 16, so the caller must keep
    // the list in that range.
    w.U8(std::uint8_t(r.channels.size()));
    for (const ChannelSpec& c : r.channels) {
        w.U16(c.objCode);
        w.U32(c.dataType);
        w.Text(c.name);
    }
    // Bytes() is the writer's own buffer, so the move hands it over instead of copying it.
    return std::move(w.Bytes());
}

std::optional<OscilloSetRequest> DecodeOscilloSet(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    OscilloSetRequest r;
    r.period = rd.U16();
    const std::size_t n = rd.U8();
    if (!rd.Ok() || n == 0 || n > kMaxChannels) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) {
        ChannelSpec c;
        c.objCode = rd.U16();
        c.dataType = rd.U32();
        c.name = rd.Text();
        // Checked per channel, so a truncated payload stops at the first incomplete entry rather
        // than adding empty ones.
        if (!rd.Ok() || c.name.empty() || c.name.size() > kMaxNameLength || !IsAscii(c.name)) {
            return std::nullopt;
        }
        r.channels.push_back(std::move(c));
    }
    // Bytes left after the last channel mean the count and the content disagree.
    if (!rd.AtEnd()) {
        return std::nullopt;
    }
    return r;
}

std::vector<std::uint8_t> Encode(const OscilloRunRequest& r) {
    ByteWriter w;
    w.U8(r.run ? 1 : 0);
    w.U16(r.period);
    return std::move(w.Bytes());
}

std::optional<OscilloRunRequest> DecodeOscilloRun(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    OscilloRunRequest r;
    const std::uint8_t run = rd.U8();
    r.period = rd.U16();
    // Only 0 and 1 are valid for the run byte; a 2 is refused rather than taken as true.
    if (!rd.AtEnd() || run > 1) {
        return std::nullopt;
    }
    r.run = run == 1;
    return r;
}

std::vector<std::uint8_t> Encode(const PollRequest& r) {
    ByteWriter w;
    w.U32(r.fromIndex);
    w.U16(r.maxSamples);
    return std::move(w.Bytes());
}

std::optional<PollRequest> DecodePoll(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    PollRequest r;
    r.fromIndex = rd.U32();
    r.maxSamples = rd.U16();
    // A poll must ask for at least one sample and at most 1024.
    if (!rd.AtEnd() || r.maxSamples == 0 || r.maxSamples > kMaxPollSamples) {
        return std::nullopt;
    }
    return r;
}

std::vector<std::uint8_t> EncodeElemWrite(const ElemRequest& r) {
    ByteWriter w;
    WriteElemAddress(w, r);
    w.Text(r.value);
    return std::move(w.Bytes());
}

std::vector<std::uint8_t> EncodeElemRead(const ElemRequest& r) {
    ByteWriter w;
    WriteElemAddress(w, r);
    return std::move(w.Bytes());
}

std::optional<ElemRequest> DecodeElemWrite(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    ElemRequest r;
    if (!ReadElemAddress(rd, r)) {
        return std::nullopt;
    }
    r.value = rd.Text();
    // An empty value passes here; judging whether it suits the element is left to the caller.
    if (!rd.AtEnd() || r.value.size() > kMaxValueLength || !IsAscii(r.value)) {
        return std::nullopt;
    }
    return r;
}

std::optional<ElemRequest> DecodeElemRead(const std::vector<std::uint8_t>& p) {
    ByteReader rd(p);
    ElemRequest r;
    if (!ReadElemAddress(rd, r) || !rd.AtEnd()) {
        return std::nullopt;
    }
    return r;
}

// Serves replies without data, including errors, which consist of the status byte alone.
std::vector<std::uint8_t> EncodeStatusOnly(Status status) {
    return {std::uint8_t(status)};
}

std::vector<std::uint8_t> Encode(const StateReply& r) {
    ByteWriter w;
    w.U8(ST_OK);
    w.U8(r.cpuMode);
    w.U8(r.scopeState);
    w.U16(r.firmware);
    w.U32(r.uptimeMs);
    return std::move(w.Bytes());
}

std::vector<std::uint8_t> EncodeProbeReply(std::uint8_t format) {
    return {ST_OK, format};
}

std::vector<std::uint8_t> EncodePeriodReply(std::uint16_t granted) {
    ByteWriter w;
    w.U8(ST_OK);
    w.U16(granted);
    return std::move(w.Bytes());
}

// r.words must hold indexes.size() * channels entries, and the sample count must fit 16 bits.
std::vector<std::uint8_t> Encode(const PollReply& r) {
    ByteWriter w;
    const std::size_t count = r.indexes.size();
    w.U8(ST_OK);
    w.U8(r.channels);
    w.U16(std::uint16_t(count));
    w.U8(r.flags);
    w.Bytes().reserve(5 + count * (4 + 4 * std::size_t(r.channels)));
    for (std::size_t i = 0; i < count; ++i) {
        w.U32(r.indexes[i]);
        for (std::size_t c = 0; c < r.channels; ++c) {
            // Words lie sample after sample: with 2 channels, sample 3 takes words 6 and 7.
            w.U32(r.words[i * r.channels + c]);
        }
    }
    return std::move(w.Bytes());
}

std::vector<std::uint8_t> EncodeValueReply(const std::string& value) {
    ByteWriter w;
    w.U8(ST_OK);
    w.Text(value);
    return std::move(w.Bytes());
}

Status ReplyStatus(const std::vector<std::uint8_t>& p) {
    // The byte is cast unchecked, so a peer can produce a value that is none of the named codes.
    return p.empty() ? ST_BAD_REQUEST : Status(p[0]);
}

std::optional<StateReply> DecodeStateReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd = OkReply(p);
    StateReply r;
    r.cpuMode = rd.U8();
    r.scopeState = rd.U8();
    r.firmware = rd.U16();
    r.uptimeMs = rd.U32();
    // One check after all the reads is enough, because a short payload or an error status also
    // fails it.
    if (!rd.AtEnd()) {
        return std::nullopt;
    }
    return r;
}

std::optional<std::uint8_t> DecodeProbeReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd = OkReply(p);
    const std::uint8_t format = rd.U8();
    if (!rd.AtEnd()) {
        return std::nullopt;
    }
    return format;
}

std::optional<std::uint16_t> DecodePeriodReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd = OkReply(p);
    const std::uint16_t granted = rd.U16();
    if (!rd.AtEnd()) {
        return std::nullopt;
    }
    return granted;
}

std::optional<PollReply> DecodePollReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd = OkReply(p);
    PollReply r;
    r.channels = rd.U8();
    const std::size_t count = rd.U16();
    r.flags = rd.U8();
    // The remaining size must match the announced count exactly before anything is reserved, so a
    // false count cannot cause a large allocation. For 3 samples of 2 channels, 3 * 12 = 36 bytes
    // must remain.
    if (!rd.Ok() || r.channels > kMaxChannels ||
        rd.Remaining() != count * (4 + 4 * std::size_t(r.channels))) {
        return std::nullopt;
    }
    r.indexes.reserve(count);
    r.words.reserve(count * r.channels);
    for (std::size_t i = 0; i < count; ++i) {
        r.indexes.push_back(rd.U32());
        for (std::size_t c = 0; c < r.channels; ++c) {
            r.words.push_back(rd.U32());
        }
    }
    return r;
}

std::optional<std::string> DecodeValueReply(const std::vector<std::uint8_t>& p) {
    ByteReader rd = OkReply(p);
    std::string value = rd.Text();
    if (!rd.AtEnd()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kestrace::protocol
