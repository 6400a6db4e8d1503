// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes a file through a hidden temporary sibling and swaps it in by rename, so readers of the
// path meet either the old contents or the complete new ones. Open picks the route: a regular or
// absent target gets the temporary, anything else that exists is opened directly. Callers then
// write through Device(), optionally call StartWriteBack, and finish with Commit; Cancel, which
// the destructor also runs, removes a temporary still named in m_strTemp. Failures are kept in
// m_fault.
tagFileIdentity IdentityOf(const struct stat& st) {
    tagFileIdentity id;
    id.bExists = true;
    id.nInode = std::uint64_t(st.st_ino);
    id.nSize = std::int64_t(st.st_size);
    id.nMtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace

// Follows symbolic links; a missing path or one that is not a regular file yields a
// default-constructed identity.
tagFileIdentity FileIdentityOf(const QString& strPath) {
    struct stat st {};
    if (::stat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return IdentityOf(st);
}

CSafeFile::CSafeFile(const QString& strPath) : m_strPath(strPath) {}

CSafeFile::~CSafeFile() {
    Cancel();
}

bool CSafeFile::Fail(const QString& strPath, const char* pszCall, int nErrno) {
    m_fault = tagStorageFault::System(strPath, pszCall, nErrno);
    return false;
}

bool CSafeFile::Open() {
    const QByteArray path = QFile::encodeName(m_strPath);
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        m_bInPlace = true;
        m_file.setFileName(m_strPath);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return Fail(m_strPath, "open", errno);
        }
        return true;
    }
    const QFileInfo info(m_strPath);
    // The temporary sits in the target's own folder because rename works only within one file
    // system. mkostemp overwrites the X's in this buffer with the name it chose.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                           info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(info.absolutePath(), "create a file in", errno);
    }
    m_strTemp = QFile::decodeName(pattern);
    // The new file keeps the old one's permissions, or the usual ones for a new file.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    // QFile owns the descriptor only once this succeeds; on failure it must be closed here.
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        Fail(m_strTemp, "open", EBADF);
        ::close(fd);
        ::unlink(pattern.constData());
        m_strTemp.clear();
        return false;
    }
    return true;
}

bool CSafeFile::Commit(const std::function<bool(const tagFileIdentity&)>& beforeRename) {
    if (!m_file.isOpen()) {
        // Keeps the reason a failed Open already recorded.
        if (!m_fault.IsSet()) {
            Fail(m_strPath, "open", EBADF);
        }
        return false;
    }
    // A copy, since Cancel clears m_strTemp before Fail needs the name.
    const QString shown = m_bInPlace ? m_strPath : m_strTemp;
    if (!m_file.flush()) {
        // Saved first, because the close and unlink in Cancel may change errno.
        const int error = errno != 0 ? errno : EIO;
        Cancel();
        return Fail(shown, "write", error);
    }
    if (m_bInPlace) {
        m_file.close();
        return true;
    }
    const int fd = m_file.handle();
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) {
        const int error = errno;
        Cancel();
        return Fail(shown, "sync", error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        Cancel();
        return Fail(shown, "stat", error);
    }
    // Rename keeps inode, size and modification time, so this identity stays true afterwards. A
    // refusal leaves the old file untouched and is reported as ECANCELED.
    if (beforeRename && !beforeRename(IdentityOf(st))) {
        Cancel();
        return Fail(m_strPath, "rename", ECANCELED);
    }
    m_file.close();
    if (::rename(QFile::encodeName(m_strTemp).constData(),
                 QFile::encodeName(m_strPath).constData()) != 0) {
        const int error = errno;
        Cancel();
        return Fail(m_strPath, "rename", error);
    }
    // The temporary name no longer exists; clearing it keeps the destructor from unlinking it.
    m_strTemp.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_strPath).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CSafeFile::StartWriteBack() {
#if defined(__linux__)
    if (m_bInPlace || !m_file.isOpen()) {
        return;
    }
    const qint64 end = m_file.pos(); // the Qt buffer's few bytes follow with the next range
    (void)::sync_file_range(m_file.handle(), m_nWriteBackFrom, end - m_nWriteBackFrom,
                            SYNC_FILE_RANGE_WRITE);
    m_nWriteBackFrom = end;
#endif
}

void CSafeFile::Cancel() {
    if (m_file.isOpen()) {
        m_file.close();
    }
    if (!m_strTemp.isEmpty()) {
        ::unlink(QFile::encodeName(m_strTemp).constData());
        m_strTemp.clear();
    }
}
