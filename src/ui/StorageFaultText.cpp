// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageFaultText.h"

#include "ui/resources/StringTable.h"

#include <cstring>

// Builds the text line by line: the path, then one cause, where a system error comes before
// damage, then a note and a count. A fault that is not set gives an empty string.
QString StorageFaultText(const tagStorageFault& f) {
    if (!f.IsSet()) {
        return {};
    }
    QString out = ResFormat(IDS_FILE_PATH, f.strPath);
    if (f.nErrno != 0) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_CALL_FAILED, f.strCall,
                                             QString::fromLocal8Bit(std::strerror(f.nErrno)));
    } else if (f.bDamaged && f.strNote.isEmpty()) {
        out += QLatin1Char('\n') + LoadResString(IDS_FILE_DAMAGED);
    } else if (f.bDamaged) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_CONTENTS, f.strNote);
    }
    if (!f.bDamaged && !f.strNote.isEmpty()) {
        out += QLatin1Char('\n') + f.strNote;
    }
    // Zero is a real count and is shown; a negative one leaves the line out.
    if (f.nDone >= 0) {
        out += QLatin1Char('\n') + ResFormat(IDS_FILE_DONE, QString::number(f.nDone));
    }
    return out;
}
