#include "JournalFormat.h"

#include <array>
#include <cstring>

namespace kestrace::journal {

namespace {

constexpr char kMagic[4] = {'K', 'T', 'J', '1'};

// Slicing-by-8 tables: eight bytes per step keep the CRC a small part of a record's cost.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

CrcTables MakeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (std::size_t k = 1; k < 8; ++k) {
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
    }
    return t;
}

template <class T> void Put(std::vector<std::uint8_t>& out, T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // little-endian hosts only, as the state file
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Reads forward through a byte range; fails instead of reading past its end.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    template <class T> bool Get(T& value) {
        if (m_size - m_at < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool Skip(std::size_t n) {
        if (m_size - m_at < n) {
            return false;
        }
        m_at += n;
        return true;
    }
    std::size_t At() const { return m_at; }
    std::size_t Left() const { return m_size - m_at; }
    const std::uint8_t* Here() const { return m_data + m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

bool DecodeHeader(Cursor& in, Header& header) {
    const std::uint8_t* start = in.Here();
    char magic[4];
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!in.Get(magic) || std::memcmp(magic, kMagic, 4) != 0 || !in.Get(version) ||
        version != kVersion || !in.Get(header.period) || !in.Get(count) || count > 64) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Channel c;
        std::uint16_t length = 0;
        if (!in.Get(c.dataType) || !in.Get(c.objCode) || !in.Get(length) || in.Left() < length) {
            return false;
        }
        c.name.assign(reinterpret_cast<const char*>(in.Here()), length);
        in.Skip(length);
        header.channels.push_back(std::move(c));
    }
    const std::size_t covered = std::size_t(in.Here() - start);
    std::uint32_t crc = 0;
    return in.Get(crc) && crc == Crc32(start, covered);
}

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const CrcTables t = MakeCrcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0;
        std::memcpy(&lo, data + i, 4);
        std::memcpy(&hi, data + i + 4, 4);
        lo ^= c;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; i < size; ++i) {
        c = t[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodeHeader(const Header& header) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Put(out, kVersion);
    Put(out, header.period);
    Put(out, std::uint32_t(header.channels.size()));
    for (const Channel& c : header.channels) {
        Put(out, c.dataType);
        Put(out, c.objCode);
        Put(out, std::uint16_t(c.name.size()));
        out.insert(out.end(), c.name.begin(), c.name.end());
    }
    Put(out, Crc32(out.data(), out.size()));
    return out;
}

void BeginRecord(std::vector<std::uint8_t>& record, std::size_t points) {
    record.clear();
    record.reserve(8 + points * kPointSize);
    record.resize(8);
}

void AppendPoint(std::vector<std::uint8_t>& record, const tagTrackItem& point) {
    const std::size_t at = record.size();
    record.resize(at + kPointSize);
    std::uint8_t* b = record.data() + at;
    std::memcpy(b, &point.dwIndex, 4);
    std::memcpy(b + 4, &point.dX, 8);
    std::memcpy(b + 12, &point.dY, 8);
    std::memcpy(b + 20, &point.dZ, 8);
}

void FinishRecord(std::vector<std::uint8_t>& record) {
    const std::uint32_t length = std::uint32_t(record.size() - 8);
    const std::uint32_t crc = Crc32(record.data() + 8, length);
    std::memcpy(record.data(), &length, 4);
    std::memcpy(record.data() + 4, &crc, 4);
}

Contents Decode(const std::uint8_t* data, std::size_t size) {
    Contents out;
    Cursor in(data, size);
    if (!DecodeHeader(in, out.header)) {
        out.header = Header();
        out.end = End::HeaderDamaged;
        return out;
    }
    while (in.Left() > 0) {
        std::uint32_t length = 0;
        std::uint32_t crc = 0;
        if (in.Left() < 8) {
            out.end = End::Torn;
            return out;
        }
        in.Get(length);
        in.Get(crc);
        if (length == 0 || length % kPointSize != 0 || length > kMaxRecordBytes) {
            out.end = End::Damaged;
            return out;
        }
        if (in.Left() < length) {
            out.end = End::Torn;
            return out;
        }
        if (Crc32(in.Here(), length) != crc) {
            out.end = End::Damaged;
            return out;
        }
        for (std::size_t at = 0; at < length; at += kPointSize) {
            tagTrackItem p;
            const std::uint8_t* b = in.Here() + at;
            std::memcpy(&p.dwIndex, b, 4);
            std::memcpy(&p.dX, b + 4, 8);
            std::memcpy(&p.dY, b + 12, 8);
            std::memcpy(&p.dZ, b + 20, 8);
            out.points.push_back(p);
        }
        in.Skip(length);
        ++out.records;
    }
    return out;
}

} // namespace kestrace::journal
