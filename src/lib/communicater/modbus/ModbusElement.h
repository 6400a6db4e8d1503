// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Modbus element names (HR<n>, IR<n>, CO<n>, DI<n>, HR<n>.<b>, addresses from 0), the types
// each area can carry, the reads that fetch a set of channels, and the raw sample words built
// from the registers. Plain C++: the simulator and the fuzz target use it too.

#include "lib/support/GcmDataTypeCodes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrace::modbus {

enum class Area { HoldingRegister, InputRegister, Coil, DiscreteInput };

// Two-register values (DINT, REAL): which register carries the high 16 bits.
enum class WordOrder { HighFirst, LowFirst };

struct Element {
    Area area = Area::HoldingRegister;
    std::uint16_t address = 0;
    int bit = -1; // 0 to 15 for a register bit, -1 otherwise
};

// "HR12", "ir0", "CO5", "DI7", "HR4.3"; empty when the text is no Modbus element.
std::optional<Element> ParseElement(std::string_view name);
std::string ElementName(const Element& element);
const char* AreaLetters(Area area);
bool IsBitArea(Area area);

// Whether the area may be written (holding registers and coils).
bool IsWritable(const Element& element);
// Why the type cannot be read from the element, or empty when it can: BOOL from a coil, a
// discrete input or a register bit; INT, WORD from one register, DINT, DWORD, REAL from two.
std::string TypeMismatch(const Element& element, EnumGCMDataType type);
// Registers (or bits) the value takes.
int Width(const Element& element, EnumGCMDataType type);

// Most registers and bits one read may ask for.
inline constexpr int kMaxRegistersPerRead = 125;
inline constexpr int kMaxBitsPerRead = 2000;

struct ReadBlock {
    Area area = Area::HoldingRegister;
    std::uint16_t first = 0;
    std::uint16_t count = 0;
};

struct ReadPlan {
    struct Slot {
        std::size_t block = 0;
        std::uint16_t offset = 0; // into the block
        int bit = -1;
        EnumGCMDataType type = GCM_INT;
    };
    std::vector<ReadBlock> blocks;
    std::vector<Slot> channels; // one per channel, in channel order
};

struct Channel {
    Element element;
    EnumGCMDataType type = GCM_INT;
};

// The registers or bits a value of the type takes at the element.
ReadBlock ElementBlock(const Element& element, EnumGCMDataType type);
// "HR199..HR200", or "HR5" for one.
std::string BlockName(const ReadBlock& block);

// One read per area when its channels fit in one request, else as few as cover them.
// Empty with the reason when a channel's type does not fit its element.
std::optional<ReadPlan> PlanReads(const std::vector<Channel>& channels, std::string& why);

// What one read returned: registers, or bits one per byte (as libmodbus gives them).
struct BlockData {
    std::vector<std::uint16_t> registers;
    std::vector<std::uint8_t> bits;
};

// The raw 32-bit word of a sample as the data model decodes it: INT sign-extended, WORD
// zero-extended, DINT/DWORD/REAL the two registers in the word order, BOOL 0 or 1.
std::uint32_t SampleWord(const ReadPlan::Slot& slot, const BlockData& data, WordOrder order);

// The registers a two-register value is written as, in the word order.
void SplitWord(std::uint32_t word, WordOrder order, std::uint16_t out[2]);

// The value text of a write as the registers it sets (an INT, DINT, REAL or BOOL in the
// element's type). Empty when the text does not fit the type.
std::optional<std::uint32_t> ParseValue(EnumGCMDataType type, std::string_view text);
// The value as text, as a write would take it.
std::string FormatValue(EnumGCMDataType type, std::uint32_t word);

} // namespace kestrace::modbus
