// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A two-register value read in both word orders, to catch a word order that does not match
// the device: a small position read in the wrong order comes out in the hundreds of millions.

#include <cstdint>

struct tagWordOrderCheck {
    std::int32_t nChosen = 0; // in the word order of the settings
    std::int32_t nOther = 0;  // in the other one
    bool bSuspect = false;    // implausible as chosen, plausible the other way
};

// Beyond this a value counts as implausible, below it as plausible: a value under 16 units
// read in the wrong order lands above it.
inline constexpr std::int64_t kPlausibleDint = 1 << 20;

// wFirst and wSecond as they came from the device (HRn, HRn+1).
tagWordOrderCheck CheckWordOrder(std::uint16_t wFirst, std::uint16_t wSecond, bool bLowWordFirst);
