// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceFaultText.h"

#include "ui/resources/StringTable.h"

using kestrace::analysis::RefFault;

// Words a reference fault from the string tables, or returns an empty string when none is set.
// Enum values count from 1 there, so kind 2 reads entry 1 of its table.
QString ReferenceFaultText(const RefFault& f) {
    if (!f.IsSet()) {
        return {};
    }
    // The tables leave out the kinds' "none".
    return kestrace::analysis::FillRefFault(f, ResPart(IDS_REFERENCE_FAULT_TEXTS, int(f.eKind) - 1),
                                            ResPart(IDS_REFERENCE_SUBJECTS, int(f.eSubject) - 1),
                                            ResPart(IDS_REFERENCE_PARTS, int(f.ePart) - 1),
                                            LoadResString(IDS_REFERENCE_PART_FORMAT));
}
