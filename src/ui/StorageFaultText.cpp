// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageFaultText.h"

#include "analysis/ReferenceFault.h"
#include "ui/resources/StringTable.h"

#include <cstring>

namespace {

// Builds a storage fault's details line by line: the path, then the failed call or the damage,
// then a note and a count where they apply. A system error takes precedence over the damage text.
QString CallText(const tagStorageFault& f) {
    // A negative index means the call has no entry in the table, so its own name is shown.
    const int call = f.CallIndex();
    return call < 0 ? f.strCall : ResPart(IDS_FILE_CALLS, call);
}

QString NoteText(const tagStorageFault& f) {
    return kestrace::analysis::FillPlaceholders(ResPart(IDS_FILE_DAMAGE_NOTES, int(f.eNote) - 1),
                                                {GroupedNumber(f.nRow)});
}

} // namespace

QString StorageFaultText(const tagStorageFault& f) {
    if (!f.IsSet()) {
        return {};
    }
    const bool noted = f.eNote != EnumStorageNote::None;
    QString out = ResFormat(IDS_FILE_PATH, f.strPath);
    if (f.nErrno != 0) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_CALL_FAILED, CallText(f),
                                             QString::fromLocal8Bit(std::strerror(f.nErrno)));
    } else if (f.bDamaged && !noted) {
        out += QLatin1Char('\n') + LoadResString(IDS_FILE_DAMAGED);
    } else if (f.bDamaged) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_CONTENTS, NoteText(f));
    }
    if (!f.bDamaged && noted) {
        out += QLatin1Char('\n') + NoteText(f);
    }
    // Zero is a real count and is shown; a negative value means there is none.
    if (f.nDone >= 0) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_DONE, GroupedNumber(f.nDone));
    }
    return out;
}
