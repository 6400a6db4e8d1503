// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One program per folder: a lock file held for the life of the process (flock), so that a
// second start can tell that the folder's files belong to a running one.

#include <QString>

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    enum EnumResult { LOCK_TAKEN, LOCK_HELD_ELSEWHERE, LOCK_UNAVAILABLE };
    // LOCK_UNAVAILABLE: the lock file cannot be made (the reason in `error`); nothing is
    // known about other programs then.
    EnumResult Acquire(const QString& strPath, QString& error);

private:
    int m_fd = -1;
};
