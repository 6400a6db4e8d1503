// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotFiniteText.h"

// Picks the singular or plural wording and ends it with a newline, so callers append the result
// untested.
QString NotFiniteLine(std::size_t nPassedBy) {
    if (nPassedBy == 0) {
        return {};
    }
    return nPassedBy == 1
               ? QStringLiteral("1 sample that is not a number was left out\n")
               : QStringLiteral("%1 samples that are not numbers were left out\n").arg(nPassedBy);
}
