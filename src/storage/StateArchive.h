// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A little-endian archive over a file, byte for byte the class library's format: integers,
// doubles and length-prefixed strings. One object either stores or loads; every field
// operation moves the value in the archive's direction, so one routine serves both.
// Failures throw CArchiveException, which the state-file operations catch.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

class QIODevice;

class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CStateArchive {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // Loading reads at most `nSize` bytes (the file's size): counts and lengths are checked
    // against what is left, never trusted.
    CStateArchive(QIODevice& device, bool bStoring, qint64 nSize = 0);

    bool IsStoring() const { return m_bStoring; }

    void Int32(std::int32_t& v) { Raw(&v, 4); }
    void UInt32(std::uint32_t& v) { Raw(&v, 4); }
    void UInt16(std::uint16_t& v) { Raw(&v, 2); }
    void Double(double& v) { Raw(&v, 8); }
    void String(QString& s);
    // A run of bytes as they lie in memory (records of fixed layout).
    void Bytes(void* p, std::size_t n) { Raw(p, n); }

    // Bytes not yet read (loading).
    qint64 Remaining() const;
    // Writes out what is buffered (storing).
    void Flush();

    // The bytes of a string as stored, for tests and benchmarks.
    static std::vector<std::uint8_t> EncodeString(const QString& s);

private:
    void Raw(void* p, std::size_t n);
    void Write(const void* p, std::size_t n);
    void Read(void* p, std::size_t n);
    std::uint8_t ReadByte();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();

    QIODevice& m_device;
    bool m_bStoring;
    qint64 m_nSize;
    qint64 m_nConsumed = 0; // bytes handed out to the caller (loading)
    std::vector<char> m_buffer;
    std::size_t m_nBegin = 0; // loading: next unread byte in the buffer
    std::size_t m_nEnd = 0;   // loading: end of valid bytes; storing: bytes buffered
};
