// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that a failure never leaves it half-written: the bytes go to a temporary
// file in the same folder, which replaces the old file only when complete and on disk. A name
// that is not a regular file (a pipe, a device) is written in place: it is never replaced by a
// regular file. The name "-" is standard output, written through file descriptor 1 whatever
// it is (a terminal, a pipe, a file it was redirected to).

#include "FileIdentity.h"
#include "StorageFault.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>

tagFileIdentity FileIdentityOf(const QString& strPath);

// The hidden temporary name a save of `strPath` writes before it is renamed into place:
// ".NAME.XXXXXX" in the same folder.
QString SafeFileTempPattern(const QString& strPath);
// Removes temporary files a killed save of `strPath` left behind (older than `olderThanSec`,
// seconds since the epoch); the number removed.
int RemoveStaleSafeFileTemps(const QString& strPath, std::int64_t olderThanSec);

class CFdDevice;

class CSafeFile {
public:
    explicit CSafeFile(const QString& strPath);
    ~CSafeFile(); // an uncommitted file is dropped
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    static bool IsStandardOutput(const QString& strPath) { return strPath == QLatin1String("-"); }

    bool Open();
    QIODevice& Device();
    // Puts the file in place. `beforeRename` learns the identity the file will have and may
    // refuse (false); it is not called for a file written in place.
    bool Commit(const std::function<bool(const tagFileIdentity&)>& beforeRename = {});
    void Cancel();
    // For a long file: starts putting what was written so far on the disk, so that the sync
    // of Commit has less left to wait for. A hint; a failure shows at Commit.
    void StartWriteBack();
    bool InPlace() const { return m_bInPlace; }
    const QString& Path() const { return m_strPath; }
    // The path, the call that failed and why, after a failed Open, write or Commit.
    const tagStorageFault& Fault() const { return m_fault; }

private:
    bool Fail(const QString& strPath, const char* pszCall, int nErrno);
    bool OpenInPlace(int fd);

    QString m_strPath;
    QString m_strTemp;
    CFdDevice* m_pDevice = nullptr;
    bool m_bInPlace = false;
    qint64 m_nWriteBackFrom = 0; // bytes before this were handed to StartWriteBack
    tagStorageFault m_fault;
};
