#include "SafeFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

tagFileIdentity IdentityOf(const struct stat& st) {
    tagFileIdentity id;
    id.bExists = true;
    id.nInode = std::uint64_t(st.st_ino);
    id.nSize = std::int64_t(st.st_size);
    id.nMtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace

tagFileIdentity FileIdentityOf(const QString& strPath) {
    struct stat st {};
    if (::stat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    return IdentityOf(st);
}

QString SystemErrorText(const QString& strWhat, int nErrno) {
    return strWhat + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(nErrno));
}

CSafeFile::CSafeFile(const QString& strPath) : m_strPath(strPath) {}

CSafeFile::~CSafeFile() {
    Cancel();
}

bool CSafeFile::Fail(const QString& strWhat, int nErrno) {
    m_strError = SystemErrorText(strWhat, nErrno);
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
            m_strError = QStringLiteral("opening %1: %2").arg(m_strPath, m_file.errorString());
            return false;
        }
        return true;
    }
    const QFileInfo info(m_strPath);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                           info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(QStringLiteral("creating a file in ") + info.absolutePath(), errno);
    }
    m_strTemp = QFile::decodeName(pattern);
    // The new file keeps the old one's permissions, or the usual ones for a new file.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_strError = QStringLiteral("opening %1: %2").arg(m_strTemp, m_file.errorString());
        ::close(fd);
        ::unlink(pattern.constData());
        m_strTemp.clear();
        return false;
    }
    return true;
}

bool CSafeFile::Commit(const std::function<bool(const tagFileIdentity&)>& beforeRename) {
    if (!m_file.isOpen()) {
        if (m_strError.isEmpty()) {
            m_strError = m_strPath + QStringLiteral(": not open");
        }
        return false;
    }
    const QString shown = m_bInPlace ? m_strPath : m_strTemp;
    if (!m_file.flush()) {
        m_strError = QStringLiteral("writing %1: %2").arg(shown, m_file.errorString());
        Cancel();
        return false;
    }
    if (m_bInPlace) {
        m_file.close();
        return true;
    }
    const int fd = m_file.handle();
    if (::fsync(fd) != 0) {
        const int error = errno;
        Cancel();
        return Fail(QStringLiteral("writing ") + shown, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        Cancel();
        return Fail(QStringLiteral("reading the state of ") + shown, error);
    }
    if (beforeRename && !beforeRename(IdentityOf(st))) {
        m_strError = m_strPath + QStringLiteral(": not put in place");
        Cancel();
        return false;
    }
    m_file.close();
    if (::rename(QFile::encodeName(m_strTemp).constData(),
                 QFile::encodeName(m_strPath).constData()) != 0) {
        const int error = errno;
        Cancel();
        return Fail(QStringLiteral("renaming %1 to %2").arg(shown, m_strPath), error);
    }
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

void CSafeFile::Cancel() {
    if (m_file.isOpen()) {
        m_file.close();
    }
    if (!m_strTemp.isEmpty()) {
        ::unlink(QFile::encodeName(m_strTemp).constData());
        m_strTemp.clear();
    }
}
