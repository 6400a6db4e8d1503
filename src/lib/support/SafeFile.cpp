// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeFile.h"

#include "FileCalls.h"
#include "LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io = kestrace::io;

namespace {

// FNV-1a over the first and the last 64 KiB: cheap for a file of any size, and what a save
// changes (the channels at the head, the points at the tail).
constexpr off_t kHashedEnd = 64 * 1024;

// Carries the hash on from the value passed in, so two ranges can be chained. pread leaves the
// descriptor's own offset alone, which matters for a file still being written. False when reading
// fails or the file ends before `to`; the hash is then incomplete and must be dropped.
bool HashRange(int fd, off_t from, off_t to, std::uint64_t& hash) {
    char buffer[16384];
    while (from < to) {
        const ssize_t n = ::pread(
            fd, buffer, std::size_t(std::min<off_t>(to - from, off_t(sizeof buffer))), from);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            hash = (hash ^ std::uint8_t(buffer[i])) * 0x100000001b3ULL;
        }
        from += n;
    }
    return true;
}

tagFileIdentity IdentityOf(const struct stat& st, int fd) {
    tagFileIdentity id;
    id.bExists = true;
    id.nInode = std::uint64_t(st.st_ino);
    id.nSize = std::int64_t(st.st_size);
    id.nMtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const off_t size = st.st_size;
    const off_t head = std::min(size, kHashedEnd);
    // The tail never overlaps the head: 100 KiB hashes 0-64 and 64-100, 200 KiB hashes 0-64 and
    // 136-200, and 30 KiB has an empty tail.
    const off_t tail = std::max(head, size - kHashedEnd);
    // With fd -1 or a failed read the identity carries no hash, and IsSameVersion falls back to
    // the modification time.
    if (fd >= 0 && HashRange(fd, 0, head, hash) && HashRange(fd, tail, size, hash)) {
        id.bHasContentHash = true;
        id.nContentHash = hash;
    }
    return id;
}

} // namespace

// An open file descriptor as a device: every write goes straight to the system through the
// file calls (the callers buffer), so that a failure is seen at the write that met it.
class CFdDevice : public QIODevice {
public:
    // Opened as a device even for fd -1, so that a write reaches writeData and fails there with
    // EBADF.
    explicit CFdDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~CFdDevice() override { CloseFd(); }
    int Fd() const { return m_fd; }
    int Error() const { return m_nError; }
    bool isSequential() const override { return true; }
    // 0 or the error number of closing.
    int CloseFd() {
        if (m_fd < 0) {
            return 0;
        }
        const int result = ::close(m_fd);
        // Forgotten whatever close answered: Linux releases the descriptor even when interrupted,
        // and a second close could hit one that another thread has just been given.
        m_fd = -1;
        QIODevice::close();
        return result == 0 || errno == EINTR ? 0 : errno;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_fd < 0 || !io::WriteAll(m_fd, data, std::size_t(size))) {
            // Kept for good, as later successful writes do not clear it. Commit reads it, so one
            // failed write anywhere stops the file from being put in place.
            m_nError = m_fd < 0 ? EBADF : errno;
            errno = m_nError;
            return -1;
        }
        m_nWritten += size;
        return size;
    }

private:
    int m_fd;
    int m_nError = 0;
    qint64 m_nWritten = 0;
};

tagFileIdentity FileIdentityOf(const QString& strPath) {
    // The attributes and the hash come from one descriptor, so they describe the same file even if
    // a rename replaces the path meanwhile.
    const int fd = ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const tagFileIdentity id = IdentityOf(st, fd);
        ::close(fd);
        return id;
    }
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // A file that cannot be read is still known by what stat says of it.
    if (::stat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return IdentityOf(st, -1);
}

QString SafeFileTempPattern(const QString& strPath) {
    const QFileInfo info(strPath);
    // In the target's own folder, since a rename cannot cross file systems: /data/run.csv gives
    // /data/.run.csv.XXXXXX.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

int RemoveStaleSafeFileTemps(const QString& strPath, std::int64_t olderThanSec) {
    const QFileInfo info(strPath);
    const QDir dir(info.absolutePath());
    // mkostemp's six characters, from letters and digits.
    const QRegularExpression pattern(QStringLiteral("^\\.") +
                                     QRegularExpression::escape(info.fileName()) +
                                     QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    // Hidden is needed because the temporary names begin with a dot.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // lstat does not follow links, so a link with a matching name is left alone.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            std::int64_t(st.st_mtim.tv_sec) >= olderThanSec) {
            continue; // a save under way now, or not ours
        }
        if (io::Unlink(path.constData()) == 0) {
            ++removed;
        } else {
            qCWarning(lcStorage) << "could not remove the left-over" << dir.filePath(name) << ":"
                                 << std::strerror(errno);
        }
    }
    return removed;
}

CSafeFile::CSafeFile(const QString& strPath) : m_strPath(strPath) {}

CSafeFile::~CSafeFile() {
    // Removes the temporary file of a save that was never committed; after a successful Commit
    // there is none left.
    Cancel();
    delete m_pDevice;
}

QIODevice& CSafeFile::Device() {
    if (!m_pDevice) {
        m_pDevice = new CFdDevice(-1); // writes fail: Open did not succeed
    }
    return *m_pDevice;
}

bool CSafeFile::Fail(const QString& strPath, const char* pszCall, int nErrno) {
    m_fault = tagStorageFault::System(strPath, pszCall, nErrno);
    return false;
}

bool CSafeFile::OpenInPlace(int fd) {
    // Makes Commit skip the rename and StartWriteBack do nothing. No temporary name is set, so
    // Cancel has no file to remove.
    m_bInPlace = true;
    delete m_pDevice;
    m_pDevice = new CFdDevice(fd);
    return true;
}

bool CSafeFile::Open() {
    if (IsStandardOutput(m_strPath)) {
        // A copy of the descriptor, so that closing the file leaves standard output open.
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            return Fail(QStringLiteral("standard output"), "open", errno);
        }
        return OpenInPlace(fd);
    }
    const QByteArray path = QFile::encodeName(m_strPath);
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        return Fail(m_strPath, "open", EISDIR);
    }
    // A pipe or device is written directly, as a rename would put a regular file in its place.
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = io::Open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return Fail(m_strPath, "open", errno);
        }
        return OpenInPlace(fd);
    }
    QByteArray pattern = QFile::encodeName(SafeFileTempPattern(m_strPath));
    // mkostemp writes the name it chose over the X's in this buffer, which is why the pattern is
    // read back below.
    const int fd = io::MakeTemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(QFileInfo(m_strPath).absolutePath(), "create a file in", errno);
    }
    m_strTemp = QFile::decodeName(pattern);
    // The new file keeps the old one's permissions, or the usual ones for a new file.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    delete m_pDevice;
    m_pDevice = new CFdDevice(fd);
    return true;
}

// The order matters: the contents are synced before the rename, so that after a crash the path
// names either the old file or the whole new one. Each failure before the rename drops the
// temporary file and leaves the existing one untouched.
bool CSafeFile::Commit(const std::function<bool(const tagFileIdentity&)>& beforeRename) {
    if (!m_pDevice || m_pDevice->Fd() < 0) {
        if (!m_fault.IsSet()) {
            Fail(m_strPath, "open", EBADF);
        }
        return false;
    }
    const QString shown = m_bInPlace ? m_strPath : m_strTemp;
    if (m_pDevice->Error() != 0) {
        const int error = m_pDevice->Error();
        Cancel();
        return Fail(shown, "write", error);
    }
    const int fd = m_pDevice->Fd();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before Cancel, whose close and unlink may change errno.
        const int error = errno;
        Cancel();
        return Fail(shown, "stat", error);
    }
    if (m_bInPlace) {
        // Standard output redirected to a file is a file like any other: on disk when done.
        // A pipe or a terminal has nothing to sync.
        if (S_ISREG(st.st_mode) && io::Sync(fd) != 0 && errno != EINVAL) {
            const int error = errno;
            Cancel();
            return Fail(shown, "sync", error);
        }
        if (const int error = m_pDevice->CloseFd()) {
            return Fail(shown, "close", error);
        }
        return true;
    }
    if (io::Sync(fd) != 0) {
        const int error = errno;
        Cancel();
        return Fail(shown, "sync", error);
    }
    // Called while the descriptor is open, as the hash is read through it. Rename keeps the inode,
    // size and contents, so the caller can record the identity before the file appears under its
    // path; returning false gives up the save.
    if (beforeRename && !beforeRename(IdentityOf(st, fd))) {
        Cancel();
        return Fail(m_strPath, "rename", ECANCELED);
    }
    if (const int error = m_pDevice->CloseFd()) {
        Cancel();
        return Fail(shown, "close", error);
    }
    if (io::Rename(QFile::encodeName(m_strTemp).constData(),
                   QFile::encodeName(m_strPath).constData()) != 0) {
        const int error = errno;
        Cancel();
        return Fail(m_strPath, "rename", error);
    }
    // The temporary name is gone now; left set, it would make the destructor's Cancel try to
    // unlink it and log a warning.
    m_strTemp.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_strPath).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures from here on are not reported: the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CSafeFile::StartWriteBack() {
#if defined(__linux__)
    if (m_bInPlace || !m_pDevice || m_pDevice->Fd() < 0) {
        return;
    }
    // The device only appends, so the current offset is the end of what was written.
    const off_t end = ::lseek(m_pDevice->Fd(), 0, SEEK_CUR);
    // Only the part added since the last call is started. This does not wait for the disk and
    // promises nothing about durability; Commit's sync does that, with less left to write. An
    // empty range must not be passed, since a length of 0 means up to the end of the file.
    if (end > m_nWriteBackFrom) {
        (void)::sync_file_range(m_pDevice->Fd(), m_nWriteBackFrom, end - m_nWriteBackFrom,
                                SYNC_FILE_RANGE_WRITE);
        m_nWriteBackFrom = end;
    }
#endif
}

// May be called repeatedly: a closed descriptor and an empty name are passed over. Bytes already
// written in place stay there. The fault is not touched, so Commit sets it afterwards.
void CSafeFile::Cancel() {
    if (m_pDevice) {
        m_pDevice->CloseFd();
    }
    if (!m_strTemp.isEmpty()) {
        if (io::Unlink(QFile::encodeName(m_strTemp).constData()) != 0) {
            qCWarning(lcStorage) << "could not remove" << m_strTemp << ":" << std::strerror(errno);
        }
        // Cleared even when the unlink failed; such a left-over is what RemoveStaleSafeFileTemps
        // looks for.
        m_strTemp.clear();
    }
}
