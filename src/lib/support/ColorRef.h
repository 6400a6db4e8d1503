// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours as the system stores them: red in the lowest byte, then green, then blue.

#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
