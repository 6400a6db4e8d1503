// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kestrace::io {

namespace {

// One plan for the whole process: the journal writes on a thread of its own.
std::atomic<std::uint64_t> g_calls{0};
std::atomic<std::uint64_t> g_failAt{0};
std::atomic<int> g_error{0};
std::atomic<bool> g_persistent{false};

// True when this call is to fail; errno is set.
bool Injected() {
    // fetch_add returns the count before this call, so adding 1 numbers the calls from 1. Calls
    // are counted with no fault planned too, which lets a test learn how many there are to fail.
    const std::uint64_t call = g_calls.fetch_add(1, std::memory_order_relaxed) + 1;
    const std::uint64_t at = g_failAt.load(std::memory_order_relaxed);
    // With at = 3, calls 1 and 2 go through and 3 fails; 4 goes through again unless the fault is
    // persistent.
    if (at == 0 || call < at || (call > at && !g_persistent.load(std::memory_order_relaxed))) {
        return false;
    }
    errno = g_error.load(std::memory_order_relaxed);
    return true;
}

} // namespace

int Open(const char* path, int flags, mode_t mode) {
    return Injected() ? -1 : ::open(path, flags, mode);
}

int MakeTemp(char* pattern, int flags) {
    return Injected() ? -1 : ::mkostemp(pattern, flags);
}

ssize_t Write(int fd, const void* data, std::size_t size) {
    return Injected() ? -1 : ::write(fd, data, size);
}

int Sync(int fd) {
    return Injected() ? -1 : ::fsync(fd);
}

int SyncData(int fd) {
    return Injected() ? -1 : ::fdatasync(fd);
}

int Truncate(int fd, off_t size) {
    return Injected() ? -1 : ::ftruncate(fd, size);
}

int Rename(const char* from, const char* to) {
    return Injected() ? -1 : ::rename(from, to);
}

int RenameNoReplace(const char* from, const char* to) {
    // The system checks for an existing target and renames in one step, so no file can appear in
    // between and be overwritten.
    return Injected() ? -1 : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Unlink(const char* path) {
    return Injected() ? -1 : ::unlink(path);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = Write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A write that takes nothing sets no errno, and the caller would otherwise report
                // a stale one.
                errno = ENOSPC;
            }
            return false;
        }
        // A short write goes on where it stopped: of 10 bytes with 4 taken, the next call offers 6
        // from offset 4.
        done += std::size_t(n);
    }
    return true;
}

void InjectFileFault(const tagFileFault& fault) {
    // Disarmed first and armed last, so that a call on another thread does not meet a half-changed
    // plan.
    g_failAt.store(0);
    g_error.store(fault.error);
    g_persistent.store(fault.persistent);
    g_calls.store(0);
    g_failAt.store(fault.nth);
}

std::uint64_t FileCallCount() {
    return g_calls.load();
}

} // namespace kestrace::io
