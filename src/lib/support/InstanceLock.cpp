// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceLock.h"

#include "StorageFault.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Holds an exclusive lock through an open file descriptor: Acquire stores it in m_fd once the lock
// is taken, and the destructor closes it.
CInstanceLock::~CInstanceLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // releases the lock
    }
}

CInstanceLock::EnumResult CInstanceLock::Acquire(const QString& strPath, QString& error) {
    const int fd =
        ::open(QFile::encodeName(strPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = tagStorageFault::System(strPath, "open", errno).Describe();
        return LOCK_UNAVAILABLE;
    }
    // LOCK_NB makes the call return at once instead of waiting for the other holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int failure = errno;
        ::close(fd);
        if (failure == EWOULDBLOCK) {
            return LOCK_HELD_ELSEWHERE;
        }
        error = tagStorageFault::System(strPath, "lock", failure).Describe();
        return LOCK_UNAVAILABLE;
    }
    m_fd = fd;
    return LOCK_TAKEN;
}
