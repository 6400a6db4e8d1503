// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian writing and bounds-checked reading of payloads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrace::protocol {

// Builds payloads with the low byte first and reads the same layout back. ByteWriter appends to a
// vector it owns, while ByteReader walks over bytes it does not own. Its reads go through Need,
// whose failure sticks, so a caller can read all fields and test once at the end.
class ByteWriter {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(std::uint8_t(v));
        U8(std::uint8_t(v >> 8));
    }
    // 0x12345678 is written as 78 56 34 12.
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v));
        U16(std::uint16_t(v >> 16));
    }
    // A text of at most 255 bytes, preceded by its length.
    void Text(std::string_view text) {
        // The length has one byte, so a longer text is cut.
        const std::size_t n = text.size() > 255 ? 255 : text.size();
        U8(std::uint8_t(n));
        m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Every read past the end fails and leaves the reader failed; callers check Ok() once.
class ByteReader {
public:
    // Only the pointer is kept: the vector must outlive the reader and not change meanwhile.
    explicit ByteReader(const std::vector<std::uint8_t>& bytes)
        : m_data(bytes.data()), m_size(bytes.size()) {}
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t U8() {
        if (!Need(1)) {
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint16_t U16() {
        // Read in its own statement because the operands of | have no fixed order.
        const std::uint16_t lo = U8();
        return std::uint16_t(lo | (std::uint16_t(U8()) << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (std::uint32_t(U16()) << 16);
    }
    std::string Text() {
        const std::size_t n = U8();
        if (!Need(n)) {
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    bool Ok() const { return m_ok; }
    // Also false when surplus bytes follow the last field.
    bool AtEnd() const { return m_ok && m_pos == m_size; }
    std::size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }

private:
    bool Need(std::size_t n) {
        // m_pos never passes m_size, so the subtraction cannot wrap as m_pos + n could.
        if (!m_ok || m_size - m_pos < n) {
            m_ok = false;
            return false;
        }
        return true;
    }
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace kestrace::protocol
