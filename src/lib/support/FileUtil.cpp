// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Finds the documents folder, with the home folder as fallback, creates folders and checks for
// files, all through Qt.
QString g_fGetDocPath() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) {
        path = QDir::homePath();
    }
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

int g_fCreateAllDir(const QString& strPath) {
    if (strPath.isEmpty()) {
        return 0;
    }
    QDir().mkpath(strPath);
    // The folder's presence decides, not the result of mkpath, so an existing folder counts as
    // success.
    return QFileInfo(strPath).isDir() ? 1 : 0;
}

int g_fFileExists(const QString& strPath) {
    return !strPath.isEmpty() && QFileInfo(strPath).isFile() ? 1 : 0;
}
