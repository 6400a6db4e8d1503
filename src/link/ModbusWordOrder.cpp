// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusWordOrder.h"

#include <cstdlib>

namespace {

std::int32_t Join(std::uint16_t high, std::uint16_t low) {
    // Widened to unsigned first, since a set top bit shifted as a signed int could overflow.
    return std::int32_t((std::uint32_t(high) << 16) | low);
}

bool Plausible(std::int32_t v) {
    // Widened to 64 bits because the smallest 32-bit value has no positive counterpart.
    return std::llabs(std::int64_t(v)) < kPlausibleDint;
}

} // namespace

tagWordOrderCheck CheckWordOrder(std::uint16_t wFirst, std::uint16_t wSecond, bool bLowWordFirst) {
    tagWordOrderCheck check;
    const std::int32_t highFirst = Join(wFirst, wSecond);
    const std::int32_t lowFirst = Join(wSecond, wFirst);
    check.nChosen = bLowWordFirst ? lowFirst : highFirst;
    check.nOther = bLowWordFirst ? highFirst : lowFirst;
    // Registers 0, 100 read low word first give 6553600, above 1048576, while the other order
    // gives 100: suspect.
    check.bSuspect = !Plausible(check.nChosen) && Plausible(check.nOther);
    return check;
}
