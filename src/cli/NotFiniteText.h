// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line that tells how many samples a figure passed by because a coordinate it uses is not
// a finite number (a NaN or an infinity recorded as it came).

#include <QString>
#include <cstddef>

// "1 sample that is not a number was left out\n", "3 samples that are not numbers were left
// out\n"; empty for none.
QString NotFiniteLine(std::size_t nPassedBy);
