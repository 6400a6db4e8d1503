// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlcMemory.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <utility>

namespace plcsim {

using kestrace::protocol::Status;
using namespace kestrace::protocol;

namespace {

// Holds the PLC's elements in families of fixed size, found by their letters, and moves values in
// and out as raw patterns of up to 32 bits. Write turns the host's text into such a pattern
// through ParseValue, and ReadText turns one back through FormatValue, both after settling which
// type applies to the element. SetWord and GetWord pass by text and types for the simulator's own
// registers. Nothing here locks, so callers sharing a memory must take turns.
constexpr std::uint32_t kFirstWideCounter = 200;

bool ParseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // `end` must have reached the end of the text: "12a" and "abc" both stop at a letter and fail.
    // `out` is left alone on failure.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

bool ParseReal(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which are turned away here. The limit lies just under
    // the largest float, so the conversion below cannot overflow.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 3.4e38) {
        return false;
    }
    out = float(v);
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    // The words count in either case, the digits only as exactly "1" or "0"; "01" is refused.
    if (strcasecmp(text.c_str(), "ON") == 0 || text == "1") {
        out = true;
        return true;
    }
    if (strcasecmp(text.c_str(), "OFF") == 0 || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// The 32-bit pattern a write of this type stores, or nullopt when the text does not fit.
std::optional<std::uint32_t> ParseValue(std::uint32_t dataType, const std::string& text) {
    long long v = 0;
    switch (dataType) {
    case GCM_BOOL: {
        bool b = false;
        return ParseBool(text, b) ? std::optional<std::uint32_t>(b ? 1 : 0) : std::nullopt;
    }
    case GCM_DINT:
    case GCM_DWORD:
        // The range spans signed and unsigned spellings for both types: "-1" and "4294967295"
        // store the same 0xFFFFFFFF, and the type used for reading decides which is shown.
        return ParseInteger(text, -2147483648LL, 4294967295LL, v)
                   ? std::optional<std::uint32_t>(std::uint32_t(v))
                   : std::nullopt;
    case GCM_REAL: {
        float f = 0;
        return ParseReal(text, f) ? std::optional<std::uint32_t>(std::bit_cast<std::uint32_t>(f))
                                  : std::nullopt;
    }
    default:
        // The same for 16 bits: "-1" and "65535" both store 0xFFFF.
        return ParseInteger(text, -32768, 65535, v) ? std::optional<std::uint32_t>(std::uint16_t(v))
                                                    : std::nullopt;
    }
}

// Shows a raw pattern by its type: 0xFFFF reads "65535" as WORD and "-1" under the default.
std::string FormatValue(std::uint32_t dataType, std::uint32_t raw) {
    char text[64];
    switch (dataType) {
    case GCM_BOOL:
        return raw ? "ON" : "OFF";
    case GCM_DINT:
        std::snprintf(text, sizeof text, "%d", std::int32_t(raw));
        return text;
    case GCM_DWORD:
        std::snprintf(text, sizeof text, "%u", raw);
        return text;
    case GCM_REAL:
        // The largest float takes 39 digits before the point and six after it, which still fits
        // the buffer.
        std::snprintf(text, sizeof text, "%f", double(std::bit_cast<float>(raw)));
        return text;
    case GCM_WORD:
    case GCM_BYTE:
        std::snprintf(text, sizeof text, "%u", raw & 0xFFFF);
        return text;
    default:
        std::snprintf(text, sizeof text, "%d", int(std::int16_t(raw & 0xFFFF)));
        return text;
    }
}

} // namespace

// Wide types fill two neighbouring registers in a word family, or one 32-bit counter.
bool IsWide(std::uint32_t dataType) {
    return dataType == GCM_DINT || dataType == GCM_DWORD || dataType == GCM_REAL;
}

PlcMemory::PlcMemory() {
    const struct {
        const char* letters;
        Family::Kind kind;
        std::uint32_t size;
    } layout[] = {
        {"X", Family::Bits, 1024},   {"Y", Family::Bits, 1024},   {"M", Family::Bits, 8192},
        {"SM", Family::Bits, 1024},  {"S", Family::Bits, 4096},   {"LM", Family::Bits, 1024},
        {"D", Family::Words, 8000},  {"SD", Family::Words, 1024}, {"R", Family::Words, 32768},
        {"W", Family::Words, 32768}, {"Z", Family::Words, 16},    {"V", Family::Words, 16},
        {"T", Family::Timer, 512},   {"C", Family::Counter, 264},
    };
    // Timers and counters get bits beside their words, since each has a contact as well as a
    // value. Counters also get 32-bit places, used from C200 up to C263.
    for (const auto& l : layout) {
        Family f{l.letters, l.kind, l.size, {}, {}, {}};
        if (l.kind == Family::Bits) {
            f.bits.assign(l.size, 0);
        } else {
            f.words.assign(l.size, 0);
            if (l.kind != Family::Words) {
                f.bits.assign(l.size, 0);
            }
            if (l.kind == Family::Counter) {
                f.wide.assign(l.size, 0);
            }
        }
        m_families.push_back(std::move(f));
    }
}

// Letters must match exactly, capitals included. The list is filled in the constructor and not
// changed here afterwards, so the pointer stays good as long as the memory does.
const PlcMemory::Family* PlcMemory::Find(const std::string& letters) const {
    for (const Family& f : m_families) {
        if (f.letters == letters) {
            return &f;
        }
    }
    return nullptr;
}

PlcMemory::Family* PlcMemory::Find(const std::string& letters) {
    // Casting const away is allowed because this overload runs on an object that is not const.
    return const_cast<Family*>(std::as_const(*this).Find(letters));
}

// Tries a read, so existence follows the same rules as Read, type included.
bool PlcMemory::Exists(const std::string& letters, std::uint32_t address,
                       std::uint32_t dataType) const {
    return Read(letters, address, kNoBit, dataType).has_value();
}

std::optional<std::uint32_t> PlcMemory::Read(const std::string& letters, std::uint32_t address,
                                             std::uint8_t bit, std::uint32_t dataType) const {
    const Family* f = Find(letters);
    if (!f || address >= f->size) {
        return std::nullopt;
    }
    if (bit != kNoBit) {
        // Single bits, 0 to 15, can be picked out of word families alone, not out of timers,
        // counters or relays.
        if (f->kind != Family::Words || bit > 15) {
            return std::nullopt;
        }
        return (f->words[address] >> bit) & 1u;
    }
    switch (f->kind) {
    case Family::Bits:
        // A relay gives its one bit whatever type is asked for.
        return std::uint32_t(f->bits[address]);
    case Family::Timer:
    case Family::Counter:
        // BOOL asks for the contact, any other type for the current value.
        if (dataType == GCM_BOOL) {
            return std::uint32_t(f->bits[address]);
        }
        if (f->kind == Family::Counter && address >= kFirstWideCounter) {
            return IsWide(dataType) ? f->wide[address] : f->wide[address] & 0xFFFF;
        }
        return std::uint32_t(f->words[address]);
    case Family::Words:
        if (dataType == GCM_BOOL) {
            return f->words[address] != 0 ? 1u : 0u;
        }
        if (IsWide(dataType)) {
            // The last register has no neighbour to supply the high word, so D7999 cannot be read
            // as a DINT.
            if (address + 1 >= f->size) {
                return std::nullopt;
            }
            // Low word first: D100 = 0x1170 and D101 = 1 read as 70000. Write stores in the same
            // order.
            return std::uint32_t(f->words[address]) | (std::uint32_t(f->words[address + 1]) << 16);
        }
        return std::uint32_t(f->words[address]);
    }
    return std::nullopt;
}

// Checks come before the storing, so a failed write changes nothing. The text is checked before
// the second register of a wide value, so bad text at D7999 reports ST_BAD_VALUE.
Status PlcMemory::Write(const std::string& letters, std::uint32_t address, std::uint8_t bit,
                        std::uint32_t dataType, const std::string& value) {
    Family* f = Find(letters);
    if (!f || address >= f->size || (bit != kNoBit && (f->kind != Family::Words || bit > 15))) {
        return ST_BAD_ELEMENT;
    }
    // A bit takes BOOL whatever the host chose.
    const bool isBit = bit != kNoBit || f->kind == Family::Bits;
    const std::uint32_t type = isBit ? GCM_BOOL : dataType;
    const auto raw = ParseValue(type, value);
    if (!raw) {
        return ST_BAD_VALUE;
    }
    if (bit != kNoBit) {
        const std::uint16_t mask = std::uint16_t(1u << bit);
        // Changes the one bit and keeps the other fifteen: setting bit 3 of 0x0001 gives 0x0009.
        f->words[address] = *raw ? (f->words[address] | mask) : (f->words[address] & ~mask);
        return ST_OK;
    }
    switch (f->kind) {
    case Family::Bits:
        f->bits[address] = std::uint8_t(*raw);
        return ST_OK;
    case Family::Timer:
    case Family::Counter:
        // `type` and not `dataType` decides here, matching Read: BOOL sets the contact and leaves
        // the value alone.
        if (type == GCM_BOOL) {
            f->bits[address] = std::uint8_t(*raw);
        } else if (f->kind == Family::Counter && address >= kFirstWideCounter) {
            f->wide[address] = *raw;
        } else {
            f->words[address] = std::uint16_t(*raw);
        }
        return ST_OK;
    case Family::Words:
        if (IsWide(type)) {
            if (address + 1 >= f->size) {
                return ST_BAD_ELEMENT;
            }
            f->words[address] = std::uint16_t(*raw);
            f->words[address + 1] = std::uint16_t(*raw >> 16);
        } else {
            // A BOOL written to a whole word stores 1 or 0 in it, replacing all sixteen bits.
            f->words[address] = std::uint16_t(*raw);
        }
        return ST_OK;
    }
    return ST_BAD_ELEMENT;
}

std::optional<std::string> PlcMemory::ReadText(const std::string& letters, std::uint32_t address,
                                               std::uint8_t bit, std::uint32_t dataType) const {
    const Family* f = Find(letters);
    const bool isBit = bit != kNoBit || (f && f->kind == Family::Bits);
    // Uses the same choice of type as Write, so a relay or a single bit reads back as ON or OFF
    // even if the host asked for a number. Unknown letters pass through to Read, which refuses
    // them.
    const std::uint32_t type = isBit ? GCM_BOOL : dataType;
    const auto raw = Read(letters, address, bit, type);
    if (!raw) {
        return std::nullopt;
    }
    return FormatValue(type, *raw);
}

// Unknown letters, families without plain words and addresses past the end are ignored without a
// sign to the caller.
void PlcMemory::SetWord(const std::string& letters, std::uint32_t address, std::uint16_t value) {
    Family* f = Find(letters);
    if (f && f->kind == Family::Words && address < f->size) {
        f->words[address] = value;
    }
}

// Gives 0 where there is no such word, so a caller cannot tell that from a stored 0.
std::uint16_t PlcMemory::GetWord(const std::string& letters, std::uint32_t address) const {
    const Family* f = Find(letters);
    return f && f->kind == Family::Words && address < f->size ? f->words[address] : 0;
}

} // namespace plcsim
