// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording journal: everything that changed since the state file was last saved, as
// framed records (points, the set-up, a cleared track, the version of the state file they
// follow), each with its length and a CRC-32, so that a torn tail or a damaged stretch is
// found and everything else kept. Layout in docs/journal.md.

#include "acquisition/RunPeriods.h"
#include "acquisition/TrackItem.h"
#include "lib/support/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct tagStateFields;

namespace kestrace::journal {

inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kPointSize = 28; // index, X, Y, Z as in the state file
// A record larger than this is damage, not data (a buffer holds far fewer points).
inline constexpr std::uint32_t kMaxRecordBytes = 16 * 1024 * 1024;
// Points of a loaded track go into records of at most this many.
inline constexpr std::size_t kPointsPerLoadRecord = 65536;

enum class RecordType : std::uint8_t {
    Points = 1,       // decoded from a buffer; the track's limit applies after it
    Fields = 2,       // the set-up, in the state file's encoding
    Clear = 3,        // the track was emptied
    Base = 4,         // the records after it follow this version of the state file
    LoadedPoints = 5, // points of an imported track; no limit applies
    ImportBegin = 6,  // an import of this many points follows: applied whole or not at all
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

// Whether a file beginning with these bytes is a journal (of this or an earlier version).
bool IsJournalMagic(const char* first, std::size_t size);

std::vector<std::uint8_t> EncodeHeader();
// A record of points: BeginRecord, AppendPoint for each, FinishRecord.
void BeginRecord(std::vector<std::uint8_t>& record, RecordType type, std::size_t points = 0);
void AppendPoint(std::vector<std::uint8_t>& record, const tagTrackItem& point);
void FinishRecord(std::vector<std::uint8_t>& record);
// A finished record of the n points of `track` from position `first` on.
std::vector<std::uint8_t> PointsRecord(RecordType type, const CTrackStore& track, std::size_t first,
                                       std::size_t n);
// The same into `record`, whose memory is used again.
void MakePointsRecord(std::vector<std::uint8_t>& record, RecordType type, const CTrackStore& track,
                      std::size_t first, std::size_t n);

// The points a finished record holds (0 for a record of another kind).
std::uint64_t RecordPoints(const std::uint8_t* record, std::size_t size);

// A whole record of one type around a payload.
std::vector<std::uint8_t> Record(RecordType type, const std::uint8_t* data, std::size_t size);
// `periods`: the period of the points from each mark on, a mark's position counted back from
// the track's end when the record is applied (0: the points that follow). Readers that know
// none stop before them.
std::vector<std::uint8_t> FieldsRecord(const tagStateFields& fields,
                                       const std::vector<tagPeriodMark>* periods = nullptr);
std::vector<std::uint8_t> BaseRecord(const tagFileIdentity& base);
std::vector<std::uint8_t> ClearRecord();
std::vector<std::uint8_t> ImportBeginRecord(std::uint64_t points);

// False when the payload is not a set-up.
// `periods`, when given, gets the marks the record carries (left alone when it has none).
bool DecodeFields(const std::uint8_t* data, std::size_t size, tagStateFields& fields,
                  std::vector<tagPeriodMark>* periods = nullptr);
bool DecodeBase(const std::uint8_t* data, std::size_t size, tagFileIdentity& base);
bool DecodeImportBegin(const std::uint8_t* data, std::size_t size, std::uint64_t& points);
tagTrackItem DecodePoint(const std::uint8_t* data);

// Reads records one after the other from any source of bytes, holding one record at a time.
// A damaged stretch is skipped to the next intact record; a tail cut short ends the reading.
class CReader {
public:
    // Fills up to n bytes; 0 at the end.
    using ReadFn = std::function<std::size_t(std::uint8_t* buffer, std::size_t n)>;
    explicit CReader(ReadFn read);

    bool ReadHeader(); // false: not a journal of this version
    // The next intact record: its type and payload (after the type byte), valid until the
    // next call. False at the end.
    bool Next(RecordType& type, const std::uint8_t*& data, std::size_t& size);

    std::uint64_t DamagedBytes() const { return m_nDamagedBytes; }
    std::size_t DamagedStretches() const { return m_nStretches; }
    // Points lost in damaged stretches (a record costs 9 bytes besides its points).
    std::uint64_t LostPoints() const { return m_nDamagedBytes / kPointSize; }
    bool Torn() const { return m_bTorn; }
    // The points of the record cut short at the end, as its frame claims them, or as many as
    // its bytes could have held.
    std::uint64_t TornPoints() const { return m_nTornPoints; }
    // Where the last intact record ends: a journal that goes on is cut there first.
    std::uint64_t ValidEnd() const { return m_nValidEnd; }

private:
    std::size_t Ensure(std::size_t n); // bytes available from m_nBegin, at most n needed
    void SkipDamaged(bool bTorn, std::uint64_t claimedPoints = 0);

    ReadFn m_read;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_nBegin = 0;
    std::size_t m_nEnd = 0;
    std::uint64_t m_nOffset = 0; // of m_buffer[m_nBegin] in the stream
    bool m_bEof = false;
    bool m_bInStretch = false;
    bool m_bStretchTorn = false;
    std::uint64_t m_nStretchStart = 0;
    std::uint64_t m_nDamagedBytes = 0;
    std::size_t m_nStretches = 0;
    bool m_bTorn = false;
    std::uint64_t m_nTornPoints = 0;
    std::uint64_t m_nStretchClaimedPoints = 0; // by the frame a torn stretch starts with
    std::uint64_t m_nValidEnd = 0;
    // Bytes that may still be spent looking into frames: each byte read adds to it, so that
    // crafted frames claiming long records cannot make the reading quadratic in the file's
    // size.
    std::uint64_t m_nLookBudget = 2ULL * kMaxRecordBytes;
};

} // namespace kestrace::journal
