// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

// The IEEE 754 single-precision number whose bit pattern is the raw word of a REAL sample.
inline float g_IntToFloat(std::uint32_t dwBits) {
    return std::bit_cast<float>(dwBits);
}
