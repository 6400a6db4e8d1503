#pragma once
// The recording journal: a header with the channels and the period, then framed records of
// track points, each with its length and a CRC-32, so that a torn or damaged tail is found and
// everything before it kept. Layout in docs/journal.md.

#include "acquisition/TrackItem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrace::journal {

inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kPointSize = 28; // index, X, Y, Z as in the state file
// A record larger than this is damage, not data (a buffer holds far fewer points).
inline constexpr std::uint32_t kMaxRecordBytes = 64 * 1024 * 1024;

struct Channel {
    std::string name; // UTF-8
    std::uint16_t objCode = 0;
    std::int32_t dataType = 0;
    bool operator==(const Channel&) const = default;
};

struct Header {
    std::uint32_t period = 0; // 0.125 ms steps
    std::vector<Channel> channels;
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

std::vector<std::uint8_t> EncodeHeader(const Header& header);
// Appends one point to a record being built (see FinishRecord).
void AppendPoint(std::vector<std::uint8_t>& record, const tagTrackItem& point);
// Starts a record for about this many points: room for its length and CRC, filled in by
// FinishRecord.
void BeginRecord(std::vector<std::uint8_t>& record, std::size_t points = 0);
void FinishRecord(std::vector<std::uint8_t>& record);

enum class End {
    Clean,         // every byte belonged to a whole, intact record
    Torn,          // the last record stops short (the write was cut off)
    Damaged,       // a record's length or CRC is wrong
    HeaderDamaged, // nothing can be trusted
};

struct Contents {
    Header header;
    std::vector<tagTrackItem> points;
    std::size_t records = 0;
    End end = End::Clean;
};

// Reads records in order up to the first torn or damaged one.
Contents Decode(const std::uint8_t* data, std::size_t size);

} // namespace kestrace::journal
