// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands, status codes and the payload of every request and reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrace::protocol {

enum Command : std::uint8_t {
    CMD_STATE_QUERY = 0x01,
    CMD_SERIAL_PROBE = 0x02,
    CMD_SAMPLE_POLL = 0x10,
    CMD_ELEM_WRITE = 0x20,
    CMD_ELEM_READ = 0x21,
    CMD_OSCILLO_SET = 146,
    CMD_OSCILLO_RUN = 148,
};

enum Status : std::uint8_t {
    ST_OK = 0,
    ST_UNKNOWN_COMMAND = 1,
    ST_BAD_REQUEST = 2,
    ST_REFUSED = 3,
    ST_BAD_ELEMENT = 4,
    ST_BAD_VALUE = 5,
    ST_NOT_READY = 6,
    ST_BAD_CHANNEL = 7,
};

inline constexpr std::size_t kMaxChannels = 16;
inline constexpr std::size_t kMaxNameLength = 32;
inline constexpr std::size_t kMaxLettersLength = 4;
inline constexpr std::size_t kMaxValueLength = 64;
inline constexpr std::uint16_t kMaxPollSamples = 1024;
inline constexpr std::uint8_t kNoBit = 0xFF;

// Serial-format byte of the probe reply.
inline constexpr std::uint8_t kFormatValid = 0x08;
std::uint8_t EncodeSerialFormat(int dataBits, int stopBits, int parity);

// Samples of one poll reply that fit the largest payload.
std::size_t MaxSamplesPerReply(std::size_t channels);

struct StateReply {
    std::uint8_t cpuMode = 0;
    std::uint8_t scopeState = 0;
    std::uint16_t firmware = 0;
    std::uint32_t uptimeMs = 0;
};

struct ChannelSpec {
    std::uint16_t objCode = 0;
    std::uint32_t dataType = 0;
    std::string name;
};

struct OscilloSetRequest {
    std::uint16_t period = 0;
    std::vector<ChannelSpec> channels;
};

struct OscilloRunRequest {
    bool run = false;
    std::uint16_t period = 0;
};

struct PollRequest {
    std::uint32_t fromIndex = 0;
    std::uint16_t maxSamples = 0;
};

inline constexpr std::uint8_t kPollMore = 0x01;
inline constexpr std::uint8_t kPollLost = 0x02;

struct PollReply {
    std::uint8_t channels = 0;
    std::uint8_t flags = 0;
    std::vector<std::uint32_t> indexes;
    std::vector<std::uint32_t> words; // channels words per sample, sample after sample
};

struct ElemRequest {
    std::uint32_t dataType = 0;
    std::string letters;
    std::uint32_t address = 0;
    std::uint8_t bit = kNoBit;
    std::string value; // write only
};

// Each request encodes to a payload; each decoder fails (nullopt) on a malformed payload.
std::vector<std::uint8_t> Encode(const OscilloSetRequest& r);
std::vector<std::uint8_t> Encode(const OscilloRunRequest& r);
std::vector<std::uint8_t> Encode(const PollRequest& r);
std::vector<std::uint8_t> EncodeElemWrite(const ElemRequest& r);
std::vector<std::uint8_t> EncodeElemRead(const ElemRequest& r);

std::optional<OscilloSetRequest> DecodeOscilloSet(const std::vector<std::uint8_t>& p);
std::optional<OscilloRunRequest> DecodeOscilloRun(const std::vector<std::uint8_t>& p);
std::optional<PollRequest> DecodePoll(const std::vector<std::uint8_t>& p);
std::optional<ElemRequest> DecodeElemWrite(const std::vector<std::uint8_t>& p);
std::optional<ElemRequest> DecodeElemRead(const std::vector<std::uint8_t>& p);

// Replies start with the status byte; the encoders below add it (ST_OK).
std::vector<std::uint8_t> EncodeStatusOnly(Status status);
std::vector<std::uint8_t> Encode(const StateReply& r);
std::vector<std::uint8_t> EncodeProbeReply(std::uint8_t format);
std::vector<std::uint8_t> EncodePeriodReply(std::uint16_t granted);
std::vector<std::uint8_t> Encode(const PollReply& r);
std::vector<std::uint8_t> EncodeValueReply(const std::string& value);

// The status of a reply payload (ST_BAD_REQUEST when empty).
Status ReplyStatus(const std::vector<std::uint8_t>& p);
std::optional<StateReply> DecodeStateReply(const std::vector<std::uint8_t>& p);
std::optional<std::uint8_t> DecodeProbeReply(const std::vector<std::uint8_t>& p);
std::optional<std::uint16_t> DecodePeriodReply(const std::vector<std::uint8_t>& p);
std::optional<PollReply> DecodePollReply(const std::vector<std::uint8_t>& p);
std::optional<std::string> DecodeValueReply(const std::vector<std::uint8_t>& p);

} // namespace kestrace::protocol
