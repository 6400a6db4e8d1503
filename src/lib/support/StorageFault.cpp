// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageFault.h"

#include <cstring>

QString tagStorageFault::Describe() const {
    QString out = strPath + QStringLiteral(": ");
    if (nErrno != 0) {
        out += QStringLiteral("%1 failed: %2")
                   .arg(strCall, QString::fromLocal8Bit(std::strerror(nErrno)));
    } else if (bDamaged) {
        out += QStringLiteral("the file ends early or is damaged");
    } else if (!strCall.isEmpty()) {
        out += strCall + QStringLiteral(" failed");
    }
    if (!strNote.isEmpty()) {
        out += (out.endsWith(QLatin1String(": ")) ? QString() : QStringLiteral(", ")) + strNote;
    }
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

tagStorageFault tagStorageFault::Damaged(const QString& strPath, qint64 nDone,
                                         const QString& strNote) {
    tagStorageFault f;
    f.strPath = strPath;
    f.strCall = QStringLiteral("read");
    f.bDamaged = true;
    f.nDone = nDone;
    f.strNote = strNote;
    return f;
}
