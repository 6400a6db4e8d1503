// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusElement.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>

namespace kestrace::modbus {

namespace {

// Translates between Modbus element names, value text and raw words, without touching a link or
// keeping state. ParseElement reads a name, TypeMismatch decides whether a type fits it, and
// PlanReads packs the channels into blocks, giving each a slot from which SampleWord later picks
// its word out of the data read. ParseValue and SplitWord serve the opposite direction, for
// writes. Width and ElementBlock do not check the end of the address range, so TypeMismatch has to
// come first.
bool Is16Bit(EnumGCMDataType type) {
    return type == GCM_INT || type == GCM_WORD;
}

bool Is32Bit(EnumGCMDataType type) {
    return type == GCM_DINT || type == GCM_DWORD || type == GCM_REAL;
}

// Plain ASCII arithmetic, so the result does not depend on the locale.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool ParseNumber(std::string_view digits, long max, long& out) {
    // Five digits keep v at 99999 or less, so the sum cannot overflow. Leading zeros count:
    // "00012" is 12, but "000012" is refused.
    if (digits.empty() || digits.size() > 5) {
        return false;
    }
    long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v > max) {
        return false;
    }
    out = v;
    return true;
}

bool ParseInteger(std::string_view text, long long lo, long long hi, long long& out) {
    // std::from_chars accepts a minus sign but no plus, so a plus is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text such as "12abc"; a number too big for long long shows up
    // in ec. The output is written only on success.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

} // namespace

const char* AreaLetters(Area area) {
    switch (area) {
    case Area::HoldingRegister:
        return "HR";
    case Area::InputRegister:
        return "IR";
    case Area::Coil:
        return "CO";
    case Area::DiscreteInput:
        return "DI";
    }
    // Reached only by a value outside the enumeration.
    return "HR";
}

bool IsBitArea(Area area) {
    return area == Area::Coil || area == Area::DiscreteInput;
}

std::optional<Element> ParseElement(std::string_view name) {
    const std::string text = Trimmed(name);
    // The shortest name is two letters and one digit.
    if (text.size() < 3) {
        return std::nullopt;
    }
    const std::string letters{Upper(text[0]), Upper(text[1])};
    Element e;
    if (letters == "HR") {
        e.area = Area::HoldingRegister;
    } else if (letters == "IR") {
        e.area = Area::InputRegister;
    } else if (letters == "CO") {
        e.area = Area::Coil;
    } else if (letters == "DI") {
        e.area = Area::DiscreteInput;
    } else {
        return std::nullopt;
    }
    // Both views point into text, which has to outlive them.
    std::string_view rest = std::string_view(text).substr(2);
    std::string_view bit;
    // "HR4.3" splits into rest "4" and bit "3".
    if (const std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
        bit = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
        // Coils and discrete inputs are single bits already, so "CO5.0" is refused.
        if (IsBitArea(e.area)) {
            return std::nullopt;
        }
    }
    long address = 0;
    if (!ParseNumber(rest, 65535, address)) {
        return std::nullopt;
    }
    e.address = std::uint16_t(address);
    // The search for a dot catches "HR4.": the bit text is empty there, and ParseNumber then
    // refuses it instead of the name passing as HR4.
    if (!bit.empty() || text.find('.') != std::string::npos) {
        long b = 0;
        // ParseNumber alone would let "003" through; the size test limits a bit number to two
        // digits.
        if (bit.size() > 2 || !ParseNumber(bit, 15, b)) {
            return std::nullopt;
        }
        e.bit = int(b);
    }
    return e;
}

// Gives the normal spelling: a name parsed from "hr07.3" comes back as "HR7.3".
std::string ElementName(const Element& element) {
    std::string name = AreaLetters(element.area) + std::to_string(element.address);
    if (element.bit >= 0) {
        name += "." + std::to_string(element.bit);
    }
    return name;
}

bool IsWritable(const Element& element) {
    return element.area == Area::HoldingRegister || element.area == Area::Coil;
}

std::string TypeMismatch(const Element& element, EnumGCMDataType type) {
    // Single bits are settled first, so the checks below deal with whole registers only.
    if (IsBitArea(element.area) || element.bit >= 0) {
        return type == GCM_BOOL ? std::string()
                                : ElementName(element) + " holds one bit: its type is BOOL";
    }
    if (type == GCM_BOOL) {
        return ElementName(element) + " is a register: BOOL needs a bit (" +
               AreaLetters(element.area) + std::to_string(element.address) + ".0 to .15)";
    }
    if (!Is16Bit(type) && !Is32Bit(type)) {
        return "a Modbus register holds INT, WORD, DINT, DWORD or REAL";
    }
    // Addresses end at 65535, so a second register after it does not exist.
    if (Is32Bit(type) && element.address == 65535) {
        return ElementName(element) + " is the last register: a 32-bit value needs two";
    }
    return {};
}

// A DINT at HR10 gives 2, an INT there gives 1, and single bits give 1 whatever the type.
int Width(const Element& element, EnumGCMDataType type) {
    return !IsBitArea(element.area) && element.bit < 0 && Is32Bit(type) ? 2 : 1;
}

ReadBlock ElementBlock(const Element& element, EnumGCMDataType type) {
    return {element.area, element.address, std::uint16_t(Width(element, type))};
}

std::string BlockName(const ReadBlock& block) {
    const std::string first = AreaLetters(block.area) + std::to_string(block.first);
    if (block.count <= 1) {
        return first;
    }
    // The count includes the first register, hence the minus one: first 199 and count 2 end at
    // 200.
    return first + ".." + AreaLetters(block.area) + std::to_string(block.first + block.count - 1);
}

std::optional<ReadPlan> PlanReads(const std::vector<Channel>& channels, std::string& why) {
    ReadPlan plan;
    // Sized up front because slots are filled in address order but must sit at their channel's
    // index.
    plan.channels.resize(channels.size());
    // Channels by area, then by address: each area is covered by as few reads as its limit
    // allows.
    std::map<Area, std::vector<std::size_t>> byArea;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // One misfit rejects the whole set; why is written only then.
        if (const std::string m = TypeMismatch(channels[i].element, channels[i].type); !m.empty()) {
            why = m;
            return std::nullopt;
        }
        byArea[channels[i].element.area].push_back(i);
    }
    for (auto& [area, indexes] : byArea) {
        // Sorting makes each block start at its lowest address, so the offsets below cannot be
        // negative. It orders indexes, leaving the caller's channels as they are.
        std::sort(indexes.begin(), indexes.end(), [&](std::size_t a, std::size_t b) {
            return channels[a].element.address < channels[b].element.address;
        });
        const int limit = IsBitArea(area) ? kMaxBitsPerRead : kMaxRegistersPerRead;
        ReadBlock* block = nullptr;
        for (std::size_t i : indexes) {
            const Channel& c = channels[i];
            // One past the channel's last register or bit.
            const int end = c.element.address + Width(c.element, c.type);
            // With HR0 first, an INT at HR124 ends at 125 and still fits. A DINT there ends at
            // 126, so a new block starts at HR124 and the value is never split between reads.
            // Unused addresses between channels are read along.
            if (!block || end - block->first > limit) {
                plan.blocks.push_back({area, c.element.address, 0});
                // Taken afresh after push_back, which may have moved the blocks and left the old
                // pointer dangling.
                block = &plan.blocks.back();
            }
            // The maximum matters when channels share an address: a DINT at HR10 followed by an
            // INT at HR10 must keep a count of 2.
            block->count = std::uint16_t(std::max<int>(block->count, end - block->first));
            plan.channels[i] = {plan.blocks.size() - 1,
                                std::uint16_t(c.element.address - block->first), c.element.bit,
                                c.type};
        }
    }
    return plan;
}

std::uint32_t SampleWord(const ReadPlan::Slot& slot, const BlockData& data, WordOrder order) {
    // Filled bits mark a read of coils or discrete inputs. An offset past the data gives 0.
    if (!data.bits.empty()) {
        return slot.offset < data.bits.size() && data.bits[slot.offset] ? 1u : 0u;
    }
    // Registers that a short reply lacks count as 0 instead of being read out of bounds.
    const auto reg = [&](std::size_t k) -> std::uint32_t {
        return slot.offset + k < data.registers.size() ? data.registers[slot.offset + k] : 0u;
    };
    if (slot.bit >= 0) {
        return (reg(0) >> slot.bit) & 1u;
    }
    switch (slot.type) {
    case GCM_INT:
        // The cast through int16_t extends the sign: 0xFFFE becomes 0xFFFFFFFE, which is -2.
        return std::uint32_t(std::int32_t(std::int16_t(std::uint16_t(reg(0)))));
    case GCM_DINT:
    case GCM_DWORD:
    case GCM_REAL:
        // Registers 1 and 2 give 0x00010002 with the high word first, and 0x00020001 with the low
        // word first.
        return order == WordOrder::HighFirst ? (reg(0) << 16) | reg(1) : (reg(1) << 16) | reg(0);
    default:
        return reg(0);
    }
}

// The reverse of how SampleWord joins two registers: 0x00010002 becomes 1, 2 with the high word
// first, else 2, 1.
void SplitWord(std::uint32_t word, WordOrder order, std::uint16_t out[2]) {
    const auto high = std::uint16_t(word >> 16);
    const auto low = std::uint16_t(word & 0xFFFF);
    out[0] = order == WordOrder::HighFirst ? high : low;
    out[1] = order == WordOrder::HighFirst ? low : high;
}

std::optional<std::uint32_t> ParseValue(EnumGCMDataType type, std::string_view raw) {
    const std::string text = Trimmed(raw);
    long long v = 0;
    switch (type) {
    case GCM_BOOL: {
        // Letter case is ignored, so "on" and "True" are accepted.
        std::string upper;
        for (char c : text) {
            upper += Upper(c);
        }
        if (upper == "1" || upper == "ON" || upper == "TRUE") {
            return 1u;
        }
        if (upper == "0" || upper == "OFF" || upper == "FALSE") {
            return 0u;
        }
        return std::nullopt;
    }
    case GCM_INT:
        // Going through uint16_t leaves the upper half zero: -1 becomes 0x0000FFFF, whereas
        // SampleWord would give 0xFFFFFFFF.
        return ParseInteger(text, -32768, 32767, v) ? std::optional(std::uint32_t(std::uint16_t(v)))
                                                    : std::nullopt;
    case GCM_WORD:
        return ParseInteger(text, 0, 65535, v) ? std::optional(std::uint32_t(v)) : std::nullopt;
    case GCM_DINT:
        return ParseInteger(text, -2147483648LL, 2147483647LL, v)
                   ? std::optional(std::uint32_t(std::int32_t(v)))
                   : std::nullopt;
    case GCM_DWORD:
        return ParseInteger(text, 0, 4294967295LL, v) ? std::optional(std::uint32_t(v))
                                                      : std::nullopt;
    case GCM_REAL: {
        double d = 0;
        std::string_view t = text;
        if (!t.empty() && t.front() == '+') {
            t.remove_prefix(1);
        }
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        // std::from_chars also accepts "inf" and "nan", which isfinite refuses. The limit is
        // tested on the double, before the narrowing to float could overflow.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d) ||
            std::fabs(d) > 3.4028234e38) {
            return std::nullopt;
        }
        // The word holds the float's bit pattern, not its rounded value: 1.5 becomes 0x3FC00000.
        return std::bit_cast<std::uint32_t>(float(d));
    }
    default:
        return std::nullopt;
    }
}

std::string FormatValue(EnumGCMDataType type, std::uint32_t word) {
    switch (type) {
    case GCM_BOOL:
        return word ? "1" : "0";
    case GCM_INT:
        // Looks at the low 16 bits only, so the words of ParseValue and SampleWord both print as
        // "-1" for -1.
        return std::to_string(std::int16_t(std::uint16_t(word)));
    case GCM_WORD:
        return std::to_string(std::uint16_t(word));
    case GCM_DINT:
        return std::to_string(std::int32_t(word));
    case GCM_REAL: {
        char buf[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // float. It adds no terminating zero, so the string is built from the end pointer.
        const auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<float>(word));
        return std::string(buf, r.ptr);
    }
    default:
        // DWORD lands here and prints unsigned.
        return std::to_string(word);
    }
}

} // namespace kestrace::modbus
