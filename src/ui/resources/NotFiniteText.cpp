// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotFiniteText.h"

#include "Resource.h"
#include "StringTable.h"

// Chooses the wording by count: the singular text is fixed, the plural takes the number as
// ungrouped digits.
QString NotFiniteText(std::size_t nPassedBy) {
    if (nPassedBy == 0) {
        return {};
    }
    return nPassedBy == 1 ? LoadResString(IDS_NOT_FINITE_ONE)
                          : ResFormat(IDS_NOT_FINITE_MANY, QString::number(nPassedBy));
}
