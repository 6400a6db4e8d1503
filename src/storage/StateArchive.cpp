// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateArchive.h"

#include <QIODevice>
#include <bit>
#include <cstring>

// Moves values between memory and a device through one buffer, in the direction fixed at
// construction. Storing gathers bytes in Write and passes them on when the buffer is full; the
// destructor does not flush, so the caller must call Flush at the end or lose the tail. Loading
// refills the buffer in Read and counts what it hands out against the given size. Values are
// copied as raw memory, which is why the byte order is checked here.
static_assert(std::endian::native == std::endian::little,
              "the archive is written as it lies in memory");

CStateArchive::CStateArchive(QIODevice& device, bool bStoring, qint64 nSize)
    : m_device(device), m_bStoring(bStoring), m_nSize(nSize), m_buffer(kBufferSize) {}

qint64 CStateArchive::Remaining() const {
    return m_nSize - m_nConsumed;
}

void CStateArchive::Raw(void* p, std::size_t n) {
    if (m_bStoring) {
        Write(p, n);
    } else {
        Read(p, n);
    }
}

void CStateArchive::Write(const void* p, std::size_t n) {
    const char* bytes = static_cast<const char*>(p);
    while (n > 0) {
        if (m_nEnd == m_buffer.size()) {
            Flush();
        }
        const std::size_t chunk = std::min(n, m_buffer.size() - m_nEnd);
        std::memcpy(m_buffer.data() + m_nEnd, bytes, chunk);
        m_nEnd += chunk;
        bytes += chunk;
        n -= chunk;
    }
}

void CStateArchive::Flush() {
    // When loading, m_nEnd marks bytes still to be read, so flushing must leave them alone.
    if (!m_bStoring || m_nEnd == 0) {
        return;
    }
    if (m_device.write(m_buffer.data(), qint64(m_nEnd)) != qint64(m_nEnd)) {
        throw CArchiveException("write failed");
    }
    m_nEnd = 0;
}

void CStateArchive::Read(void* p, std::size_t n) {
    // Tested before anything is copied, so a value that does not fit leaves the caller's memory
    // and the position unchanged.
    if (qint64(n) > Remaining()) {
        throw CArchiveException("end of file");
    }
    char* out = static_cast<char*>(p);
    while (n > 0) {
        if (m_nBegin == m_nEnd) {
            const qint64 got = m_device.read(m_buffer.data(), qint64(m_buffer.size()));
            // The device can end before the announced size, for instance when the file shrinks
            // during the reading.
            if (got <= 0) {
                throw CArchiveException("end of file");
            }
            m_nBegin = 0;
            m_nEnd = std::size_t(got);
        }
        const std::size_t chunk = std::min(n, m_nEnd - m_nBegin);
        std::memcpy(out, m_buffer.data() + m_nBegin, chunk);
        m_nBegin += chunk;
        // Counts bytes handed out, not bytes buffered, so Remaining is right for the caller even
        // after a whole buffer was read ahead.
        m_nConsumed += qint64(chunk);
        out += chunk;
        n -= chunk;
    }
}

std::uint8_t CStateArchive::ReadByte() {
    std::uint8_t b = 0;
    Read(&b, 1);
    return b;
}

std::uint16_t CStateArchive::ReadU16() {
    std::uint16_t w = 0;
    Read(&w, 2);
    return w;
}

std::uint32_t CStateArchive::ReadU32() {
    std::uint32_t d = 0;
    Read(&d, 4);
    return d;
}

std::vector<std::uint8_t> CStateArchive::EncodeString(const QString& s) {
    // These three bytes mark UTF-16 text; "D0" is stored as FF FE FF 02 44 00 30 00.
    std::vector<std::uint8_t> out{0xFF, 0xFE, 0xFF};
    const std::uint32_t n = std::uint32_t(s.size());
    auto put16 = [&out](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    if (n < 0xFF) {
        // FF in the length byte announces a longer form. Lengths 255 to 65533 follow in 16 bits;
        // 0xFFFE is left out because a reader takes it for the wide mark, and 0xFFFF announces 32
        // bits.
        out.push_back(std::uint8_t(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        put16(std::uint16_t(n));
    } else {
        out.push_back(0xFF);
        put16(0xFFFF);
        put16(std::uint16_t(n));
        put16(std::uint16_t(n >> 16));
    }
    for (QChar c : s) {
        put16(c.unicode());
    }
    return out;
}

void CStateArchive::String(QString& s) {
    if (m_bStoring) {
        const std::vector<std::uint8_t> bytes = EncodeString(s);
        Write(bytes.data(), bytes.size());
        return;
    }
    bool wide = false;
    std::uint64_t length = ReadByte();
    if (length == 0xFF) {
        std::uint32_t w = ReadU16();
        bool known = false;
        // The bytes FE FF after the first FF: the text is wide, and its own length starts only
        // now.
        if (w == 0xFFFE) {
            wide = true;
            const std::uint8_t b = ReadByte();
            if (b < 0xFF) {
                length = b;
                known = true;
            } else {
                w = ReadU16();
            }
        }
        if (!known) {
            length = w < 0xFFFF ? w : ReadU32();
        }
    }
    const std::uint64_t bytes = wide ? length * 2 : length;
    // Tested before the allocation, so a damaged length cannot ask for gigabytes. The 64-bit sum
    // keeps the doubling from overflowing.
    if (bytes > std::uint64_t(Remaining())) {
        throw CArchiveException("string longer than the file");
    }
    if (wide) {
        std::vector<char16_t> units(length);
        Read(units.data(), std::size_t(bytes));
        // The code units as they stand: a leading U+FEFF or U+FFFE is part of the name.
        s = QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(length));
    } else {
        QByteArray narrow(qsizetype(length), '\0');
        Read(narrow.data(), std::size_t(bytes));
        s = QString::fromLocal8Bit(narrow); // the code page in effect
    }
}
