// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many samples a figure, a range or a line passed by because a coordinate it uses is not a
// finite number (a NaN or an infinity recorded as it came), in the user's language.

#include <QString>
#include <cstddef>

// "3 samples that are not numbers were left out"; empty for none.
QString NotFiniteText(std::size_t nPassedBy);
