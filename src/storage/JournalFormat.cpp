// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalFormat.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace kestrace::journal {

namespace {

// Encodes the journal as a header followed by framed records, and reads it back past damage. A
// record is the length and CRC of what follows, a type byte and the payload; BeginRecord leaves
// room for the frame and FinishRecord fills it in once the payload is complete. CReader works
// through one sliding buffer: ReadHeader first, then Next until it returns false. Where no intact
// record starts, Next moves on a byte at a time and books the bytes as a damaged stretch, or as a
// torn tail if the end cut a record short.
constexpr char kMagic[4] = {'K', 'T', 'J', '2'};
constexpr std::size_t kFrame = 8;                      // length and CRC
constexpr std::size_t kBaseBytes = 25;                 // exists, inode, size, modification time
constexpr std::size_t kBaseHashBytes = kBaseBytes + 8; // and the hash of the head and tail
constexpr std::size_t kMaxFields = 1 << 20;
// Frames may be looked into for two of the longest records to begin with, and for 16 bytes
// more for every byte read: intact journals and real damage are never short of it, and
// crafted frames cost at most that, whatever their number and wherever they lie.
constexpr std::uint64_t kLookPerByte = 16;

// Writes as many bytes as T has, so the type of a value passed in is part of the file format.
template <class T> void Put(std::vector<std::uint8_t>& out, T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // little-endian hosts only, as the state file
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Copied out, not cast, since values lie unaligned: the inode in a Base payload starts at byte 1.
template <class T> T Get(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Packs a point into 28 bytes without padding, the index at 0 and X, Y, Z at 4, 12 and 20.
// DecodePoint must keep the same offsets.
void PutPoint(std::uint8_t* b, const tagTrackItem& point) {
    std::memcpy(b, &point.dwIndex, 4);
    std::memcpy(b + 4, &point.dX, 8);
    std::memcpy(b + 12, &point.dY, 8);
    std::memcpy(b + 20, &point.dZ, 8);
}

// Whether a payload of this size can hold a record of this type.
bool Plausible(std::uint8_t type, std::size_t payload) {
    switch (RecordType(type)) {
    case RecordType::Points:
    case RecordType::LoadedPoints:
        return payload > 0 && payload % kPointSize == 0;
    case RecordType::Fields:
        return payload > 0 && payload <= kMaxFields;
    case RecordType::Clear:
        return payload == 0;
    case RecordType::Base:
        return payload == kBaseBytes || payload == kBaseHashBytes;
    case RecordType::ImportBegin:
        return payload == 8;
    }
    return false;
}

} // namespace

// Looser than ReadHeader, which wants the exact magic and version: KTJ1 passes here and fails
// there.
bool IsJournalMagic(const char* first, std::size_t size) {
    // KTJ and a version digit: an older journal is known too, and refused by its version.
    return size >= 4 && std::memcmp(first, kMagic, 3) == 0 && first[3] >= '1' && first[3] <= '9';
}

std::vector<std::uint8_t> Record(RecordType type, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> record;
    BeginRecord(record, type, 0);
    record.insert(record.end(), data, data + size);
    FinishRecord(record);
    return record;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at a time.
    for (constexpr std::size_t kMax = std::size_t(1) << 30; size > 0;) {
        const std::size_t n = std::min(size, kMax);
        crc = crc32(crc, data, uInt(n));
        data += n;
        size -= n;
    }
    return std::uint32_t(crc);
}

std::vector<std::uint8_t> EncodeHeader() {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    // Covers only the magic and version, as the CRC itself is not yet appended; ReadHeader checks
    // the same 8 bytes.
    Put(out, Crc32(out.data(), out.size()));
    return out;
}

// The vector may be reused, as clearing keeps its memory. The point count only sizes the
// reservation, and the frame stays zero until FinishRecord.
void BeginRecord(std::vector<std::uint8_t>& record, RecordType type, std::size_t points) {
    record.clear();
    record.reserve(kFrame + 1 + points * kPointSize);
    record.resize(kFrame);
    record.push_back(std::uint8_t(type));
}

void AppendPoint(std::vector<std::uint8_t>& record, const tagTrackItem& point) {
    const std::size_t at = record.size();
    record.resize(at + kPointSize);
    PutPoint(record.data() + at, point);
}

void FinishRecord(std::vector<std::uint8_t>& record) {
    // Counts the type byte and payload but not the frame: two points give 1 + 2 * 28 = 57.
    const std::uint32_t length = std::uint32_t(record.size() - kFrame);
    const std::uint32_t crc = Crc32(record.data() + kFrame, length);
    std::memcpy(record.data(), &length, 4);
    std::memcpy(record.data() + 4, &crc, 4);
}

// Goes by the size and type byte of a whole record, frame included, without checking its CRC: 65
// bytes give (65 - 8 - 1) / 28 = 2 points.
std::uint64_t RecordPoints(const std::uint8_t* record, std::size_t size) {
    if (size <= kFrame) {
        return 0;
    }
    const auto type = RecordType(record[kFrame]);
    if (type != RecordType::Points && type != RecordType::LoadedPoints) {
        return 0;
    }
    return (size - kFrame - 1) / kPointSize;
}

std::vector<std::uint8_t> PointsRecord(RecordType type, const CTrackStore& track, std::size_t first,
                                       std::size_t n) {
    std::vector<std::uint8_t> record;
    MakePointsRecord(record, type, track, first, n);
    return record;
}

void MakePointsRecord(std::vector<std::uint8_t>& record, RecordType type, const CTrackStore& track,
                      std::size_t first, std::size_t n) {
    BeginRecord(record, type, n);
    const std::size_t at = record.size();
    record.resize(at + n * kPointSize); // once, not a point at a time
    std::uint8_t* b = record.data() + at;
    for (std::size_t i = first; i < first + n; ++i, b += kPointSize) {
        PutPoint(b, track[i]);
    }
    FinishRecord(record);
}

std::vector<std::uint8_t> BaseRecord(const tagFileIdentity& base) {
    std::vector<std::uint8_t> payload;
    payload.push_back(base.bExists ? 1 : 0);
    Put(payload, base.nInode);
    Put(payload, base.nSize);
    Put(payload, base.nMtimeNs);
    // The payload's length alone tells DecodeBase whether a hash is there: 25 bytes without, 33
    // with it.
    if (base.bHasContentHash) {
        Put(payload, base.nContentHash);
    }
    return Record(RecordType::Base, payload.data(), payload.size());
}

std::vector<std::uint8_t> ClearRecord() {
    return Record(RecordType::Clear, nullptr, 0);
}

std::vector<std::uint8_t> ImportBeginRecord(std::uint64_t points) {
    std::vector<std::uint8_t> payload;
    Put(payload, points);
    return Record(RecordType::ImportBegin, payload.data(), payload.size());
}

bool DecodeImportBegin(const std::uint8_t* data, std::size_t size, std::uint64_t& points) {
    if (size != 8) {
        return false;
    }
    points = Get<std::uint64_t>(data);
    return true;
}

bool DecodeBase(const std::uint8_t* data, std::size_t size, tagFileIdentity& base) {
    if (size != kBaseBytes && size != kBaseHashBytes) {
        return false;
    }
    base.bExists = data[0] != 0;
    base.nInode = Get<std::uint64_t>(data + 1);
    base.nSize = Get<std::int64_t>(data + 9);
    base.nMtimeNs = Get<std::int64_t>(data + 17);
    base.bHasContentHash = size == kBaseHashBytes;
    base.nContentHash = base.bHasContentHash ? Get<std::uint64_t>(data + 25) : 0;
    return true;
}

// No size is passed, so the caller must make sure that 28 bytes can be read.
tagTrackItem DecodePoint(const std::uint8_t* b) {
    tagTrackItem p;
    std::memcpy(&p.dwIndex, b, 4);
    std::memcpy(&p.dX, b + 4, 8);
    std::memcpy(&p.dY, b + 12, 8);
    std::memcpy(&p.dZ, b + 20, 8);
    return p;
}

CReader::CReader(ReadFn read) : m_read(std::move(read)) {}

// Makes n unread bytes available in one piece and returns how many there are, fewer than n only at
// the end of the input. The buffer may be moved or reallocated, so pointers into it must be taken
// afresh afterwards.
std::size_t CReader::Ensure(std::size_t n) {
    if (m_nEnd - m_nBegin >= n || m_bEof) {
        return m_nEnd - m_nBegin;
    }
    if (m_nBegin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_nBegin, m_nEnd - m_nBegin);
        m_nEnd -= m_nBegin;
        m_nBegin = 0;
    }
    // Read ahead in large pieces, but never hold more than one record and a piece.
    const std::size_t want = std::max<std::size_t>(n, std::size_t(1) << 20);
    if (m_buffer.size() < want) {
        m_buffer.resize(want);
    }
    // Unread bytes start at 0 by now, so m_nEnd is their count. A read may bring less than asked;
    // 0 means the end and is remembered.
    while (m_nEnd < n) {
        const std::size_t got = m_read(m_buffer.data() + m_nEnd, m_buffer.size() - m_nEnd);
        if (got == 0) {
            m_bEof = true;
            break;
        }
        m_nEnd += got;
    }
    return m_nEnd - m_nBegin;
}

bool CReader::ReadHeader() {
    if (Ensure(kHeaderSize) < kHeaderSize) {
        return false;
    }
    const std::uint8_t* h = m_buffer.data() + m_nBegin;
    if (std::memcmp(h, kMagic, 4) != 0 || Get<std::uint32_t>(h + 4) != kVersion ||
        Get<std::uint32_t>(h + 8) != Crc32(h, 8)) {
        return false;
    }
    m_nBegin += kHeaderSize;
    m_nOffset += kHeaderSize;
    m_nValidEnd = m_nOffset;
    return true;
}

// Gives up one byte, so that the next try starts right behind it. Only the first failure of a
// stretch decides whether it is torn and what it claimed; later ones are tries within the same
// bytes.
void CReader::SkipDamaged(bool bTorn, std::uint64_t claimedPoints) {
    if (!m_bInStretch) {
        m_bInStretch = true;
        m_bStretchTorn = bTorn;
        m_nStretchStart = m_nOffset;
        m_nStretchClaimedPoints = claimedPoints;
    }
    m_nLookBudget += kLookPerByte;
    ++m_nBegin;
    ++m_nOffset;
}

// Finds the next intact record; at the end it books a stretch still open and returns false. The
// data pointer leads into the buffer and holds only until the next call.
bool CReader::Next(RecordType& type, const std::uint8_t*& data, std::size_t& size) {
    for (;;) {
        const std::size_t available = Ensure(kFrame + 1);
        if (available == 0 || (available < kFrame + 1 && !m_bInStretch)) {
            // The end, or a frame cut short by the end.
            if (m_bInStretch) {
                m_nOffset += available;
            } else if (available > 0) {
                m_bInStretch = true;
                m_bStretchTorn = true;
                m_nStretchStart = m_nOffset;
                m_nStretchClaimedPoints = 0;
                m_nOffset += available;
            }
            m_nBegin = m_nEnd;
            if (m_bInStretch) {
                m_bInStretch = false;
                if (m_bStretchTorn) {
                    m_bTorn = true;
                    // The larger of the claim and what the bytes could hold: a record of 100
                    // points cut to 1000 bytes gives max(100, 1000 / 28 = 35) = 100.
                    m_nTornPoints = std::max(m_nStretchClaimedPoints,
                                             (m_nOffset - m_nStretchStart) / kPointSize);
                } else {
                    m_nDamagedBytes += m_nOffset - m_nStretchStart;
                    ++m_nStretches;
                }
            }
            return false;
        }
        // Within a stretch, the last bytes are too few for a frame and are skipped singly until
        // none is left.
        if (available < kFrame + 1) {
            SkipDamaged(false);
            continue;
        }
        const std::uint8_t* frame = m_buffer.data() + m_nBegin;
        const std::uint32_t length = Get<std::uint32_t>(frame);
        const std::uint32_t crc = Get<std::uint32_t>(frame + 4);
        const std::uint8_t kind = frame[kFrame];
        // Zero must be ruled out first, or length - 1 would wrap around.
        if (length == 0 || length > kMaxRecordBytes || !Plausible(kind, length - 1)) {
            SkipDamaged(false);
            continue;
        }
        if (length > m_nLookBudget) {
            SkipDamaged(false); // not looked into: crafted frames have spent what they may
            continue;
        }
        // Cannot wrap, given the test above. A length of 57 costs 57 and, if the record is intact,
        // earns 16 * (8 + 57) = 1040.
        m_nLookBudget -= length; // an intact record gives it back many times over
        if (Ensure(kFrame + length) < kFrame + length) {
            // Stops short: torn, unless an intact record follows.
            const bool points = RecordType(kind) == RecordType::Points ||
                                RecordType(kind) == RecordType::LoadedPoints;
            SkipDamaged(true, points ? (length - 1) / kPointSize : 0);
            continue;
        }
        // Ensure may have moved the buffer; length, crc and kind are copies and still hold.
        frame = m_buffer.data() + m_nBegin;
        if (Crc32(frame + kFrame, length) != crc) {
            SkipDamaged(false);
            continue;
        }
        // An intact record behind it shows that the stretch was not the tail, so it counts as
        // damage even if it began as torn.
        if (m_bInStretch) {
            m_bInStretch = false;
            m_nDamagedBytes += m_nOffset - m_nStretchStart;
            ++m_nStretches;
        }
        m_nLookBudget += kLookPerByte * (kFrame + length);
        type = RecordType(kind);
        data = frame + kFrame + 1;
        size = length - 1;
        m_nBegin += kFrame + length;
        m_nOffset += kFrame + length;
        // Stays at the end of the last intact record while m_nOffset runs on through damage.
        m_nValidEnd = m_nOffset;
        return true;
    }
}

} // namespace kestrace::journal
