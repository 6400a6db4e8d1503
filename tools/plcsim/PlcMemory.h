// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated PLC's element memory: bit families, word families, timers and counters.

#include "lib/communicater/protocol/Messages.h"
#include "lib/support/GcmDataTypeCodes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plcsim {

// True for types carried in 32 bits (two words of a word family).
bool IsWide(std::uint32_t dataType);

class PlcMemory {
public:
    PlcMemory();

    // The raw word a sample or read carries: 16-bit types zero-extended in the low half.
    std::optional<std::uint32_t> Read(const std::string& letters, std::uint32_t address,
                                      std::uint8_t bit, std::uint32_t dataType) const;
    // Parses the value text by the data type and stores it.
    kestrace::protocol::Status Write(const std::string& letters, std::uint32_t address,
                                     std::uint8_t bit, std::uint32_t dataType,
                                     const std::string& value);
    // The value as text, as a write would take it.
    std::optional<std::string> ReadText(const std::string& letters, std::uint32_t address,
                                        std::uint8_t bit, std::uint32_t dataType) const;

    // Direct access for the motion program.
    void SetWord(const std::string& letters, std::uint32_t address, std::uint16_t value);
    std::uint16_t GetWord(const std::string& letters, std::uint32_t address) const;

    // Whether the element exists (used to check oscilloscope channels).
    bool Exists(const std::string& letters, std::uint32_t address, std::uint32_t dataType) const;

private:
    struct Family {
        std::string letters;
        enum Kind { Bits, Words, Timer, Counter } kind;
        std::uint32_t size;
        std::vector<std::uint16_t> words; // Words, Timer and Counter current values
        std::vector<std::uint8_t> bits;   // Bits, and the contacts of timers and counters
        std::vector<std::uint32_t> wide;  // 32-bit counters C200 and up
    };
    const Family* Find(const std::string& letters) const;
    Family* Find(const std::string& letters);

    std::vector<Family> m_families;
};

} // namespace plcsim
