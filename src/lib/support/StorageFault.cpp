// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageFault.h"

#include <cstring>
#include <iterator>

namespace {

// CallIndex returns a position in this table and CallEnglish turns it back into the word, so
// reordering changes what an index means. The match is exact: a call word not listed here gives
// -1.
const char* const kCalls[] = {"open",   "create", "write", "read",   "sync",
                              "rename", "mkdir",  "lock",  "remove", "create a file in"};
const char* const kNotes[] = {"", "not a journal of this version",
                              "the first row is not a track's header (Index, then three channels "
                              "as NAME:TYPE)",
                              "row %1 is too long or has a broken quote"};
// Checks the number of notes, not their order: NoteEnglish indexes by the enum's value, so both
// must be kept in the same order.
static_assert(sizeof kNotes / sizeof kNotes[0] == std::size_t(EnumStorageNote::Count));

} // namespace

const char* tagStorageFault::CallEnglish(int nCall) {
    return nCall >= 0 && nCall < int(std::size(kCalls)) ? kCalls[nCall] : nullptr;
}

const char* tagStorageFault::NoteEnglish(EnumStorageNote eNote) {
    // Unlike CallEnglish this does not check the range; eNote must be below Count.
    return kNotes[std::size_t(eNote)];
}

int tagStorageFault::CallIndex() const {
    for (int i = 0; i < int(std::size(kCalls)); ++i) {
        if (strCall == QLatin1String(kCalls[i])) {
            return i;
        }
    }
    return -1;
}

QString tagStorageFault::Describe() const {
    QString out = strPath + QStringLiteral(": ");
    // An error number wins over bDamaged, and the bare call is named only when neither is set.
    if (nErrno != 0) {
        out += QStringLiteral("%1 failed: %2")
                   .arg(strCall, QString::fromLocal8Bit(std::strerror(nErrno)));
    } else if (bDamaged) {
        out += QStringLiteral("the file ends early or is damaged");
    } else if (!strCall.isEmpty()) {
        out += strCall + QStringLiteral(" failed");
    }
    if (eNote != EnumStorageNote::None) {
        // The text still ends in ": " when no reason was added above, and then the note follows
        // without a comma.
        out += (out.endsWith(QLatin1String(": ")) ? QString() : QStringLiteral(", ")) +
               QString::fromLatin1(NoteEnglish(eNote)).arg(QString::number(nRow));
    }
    // Zero is reported too; only a negative count, the default, leaves this out.
    if (nDone >= 0) {
        out += (bWriting ? QStringLiteral(" (%1 points were written before that)")
                         : QStringLiteral(" (%1 points could be read before that)"))
                   .arg(nDone);
    }
    return out;
}

tagStorageFault tagStorageFault::System(const QString& strPath, const char* pszCall, int nErrno) {
    tagStorageFault f;
    f.strPath = strPath;
    f.strCall = QString::fromLatin1(pszCall);
    f.nErrno = nErrno;
    return f;
}

// nErrno stays 0, which leads Describe to the damage text. Damaged("a.csv", 12, CsvRow, 13) ends
// in "damaged, row 13 is too long or has a broken quote (12 points could be read before that)".
tagStorageFault tagStorageFault::Damaged(const QString& strPath, qint64 nDone,
                                         EnumStorageNote eNote, qint64 nRow) {
    tagStorageFault f;
    f.strPath = strPath;
    f.strCall = QStringLiteral("read");
    f.bDamaged = true;
    f.nDone = nDone;
    f.eNote = eNote;
    f.nRow = nRow;
    return f;
}
