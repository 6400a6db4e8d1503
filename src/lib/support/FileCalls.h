// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every call that changes a file on disk goes through here, so that a test can make any one of
// them fail as a full disk, a failing device or a read-only folder would, and check that no
// recorded point is lost without the user being told.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace kestrace::io {

// As the system calls of the same names: -1 with errno on failure.
int Open(const char* path, int flags, mode_t mode = 0);
int MakeTemp(char* pattern, int flags); // mkostemp
ssize_t Write(int fd, const void* data, std::size_t size);
int Sync(int fd);     // fsync
int SyncData(int fd); // fdatasync
int Truncate(int fd, off_t size);
int Rename(const char* from, const char* to);
int RenameNoReplace(const char* from, const char* to); // EEXIST when `to` is there
int Unlink(const char* path);

// Writes all of it, again after a signal; false with errno (ENOSPC for a write that takes
// nothing).
bool WriteAll(int fd, const void* data, std::size_t size);

// For tests: the calls above are counted from 1; the call numbered `nth` fails with `error`,
// and with `persistent` every call after it too (a disk that stays full). 0 turns it off.
struct tagFileFault {
    std::uint64_t nth = 0;
    int error = 0;
    bool persistent = false;
};
void InjectFileFault(const tagFileFault& fault);
// Calls made since the last InjectFileFault (or the start).
std::uint64_t FileCallCount();

} // namespace kestrace::io
