// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalWriter.h"

#include "JournalFormat.h"
#include "lib/support/FileCalls.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrace::journal {

namespace io = kestrace::io;

namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);
// The writer looks for records this often rather than being woken for each: a wake-up per
// buffer costs the window more than the record itself.
constexpr auto kWritePeriod = std::chrono::milliseconds(50);
// At this many queued records the writer is woken early; that takes 256 records within one 50 ms
// period, about 5,000 a second. Below it the timed wait in Run picks them up.
constexpr std::size_t kWakeAtRecords = 256;

} // namespace

JournalWriter::~JournalWriter() {
    Close();
}

// Runs only while no writer thread exists (its callers Close first), so the owner's plain fields
// need no lock here.
void JournalWriter::ResetCounts(int openError) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = 0;
    }
    m_nOpenError = openError;
    m_nAsked = 0;
    m_nDurable = 0;
    m_bHasRecords = false;
}

int JournalWriter::Create(const std::string& path, const std::vector<std::uint8_t>& first,
                          bool bNoReplace) {
    Close();
    ResetCounts(0);
    // A journal that is no regular file (a device, a link to one) is written in place.
    struct stat st {};
    // When nothing is at the path, stat fails and the journal goes through the temporary file.
    const bool inPlace = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const std::string temp = inPlace ? path : path + ".new";
    const int fd = io::Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ResetCounts(errno);
        return m_nOpenError;
    }
    m_fd = fd;
    const bool written = WriteRaw(first);
    int error = written ? 0 : errno;
    // fdatasync gives EINVAL for a file that cannot be synced, such as some devices; the write
    // then counts as enough.
    if (written && io::SyncData(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    // Renaming after the sync means the path never names a half-written journal. The descriptor
    // follows the file through the rename, so the thread goes on writing to it under its new name.
    if (error == 0 && !inPlace &&
        (bNoReplace ? io::RenameNoReplace(temp.c_str(), path.c_str())
                    : io::Rename(temp.c_str(), path.c_str())) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        m_fd = -1;
        if (!inPlace) {
            io::Unlink(temp.c_str());
        }
        ResetCounts(error);
        return error;
    }
    Start(fd);
    return 0;
}

int JournalWriter::Continue(const std::string& path, std::uint64_t validEnd) {
    Close();
    ResetCounts(0);
    const int fd = io::Open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ResetCounts(errno);
        return m_nOpenError;
    }
    // The file is opened without O_APPEND, so its offset starts at 0: without the seek the next
    // record would overwrite the header.
    if (io::Truncate(fd, off_t(validEnd)) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(fd);
        ResetCounts(error);
        return error;
    }
    Start(fd);
    return 0;
}

int JournalWriter::Failure() const {
    if (m_nOpenError != 0) {
        return m_nOpenError;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error; // also after Close: whether the session's records all reached the disk
}

void JournalWriter::Start(int fd) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_stop = false;
        m_error = 0;
        m_reported = false;
        m_syncWanted = 0;
        m_synced = 0;
    }
    m_fd = fd;
    m_bHasRecords = false;
    m_nWrittenPoints = 0;
    m_thread = std::thread(&JournalWriter::Run, this);
}

// Each call takes the next number and waits until m_synced reaches it. Run reads the highest
// number under the same lock as it takes the queue, so whatever was queued before the call is in
// that batch or an earlier one. A failure ends the wait too.
int JournalWriter::Sync() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
        return EBADF;
    }
    const std::uint64_t wanted = ++m_syncWanted;
    m_wake.notify_one();
    m_syncDone.wait(lock, [&] { return m_synced >= wanted || m_error != 0; });
    return m_error;
}

void JournalWriter::Append(std::vector<std::uint8_t> record) {
    // Counted before the record is moved from.
    const std::uint64_t points = RecordPoints(record.data(), record.size());
    Queue(tagQueued{std::move(record), {}, points});
}

void JournalWriter::AppendFrom(RecordSource source, std::uint64_t nPoints) {
    Queue(tagQueued{{}, std::move(source), nPoints});
}

void JournalWriter::Queue(tagQueued queued) {
    // Counting ahead of queuing also keeps m_nDurable from overtaking m_nAsked.
    m_nAsked += queued.nPoints; // counted whether or not the journal takes them
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() || m_error != 0) {
            return;
        }
        m_queue.push_back(std::move(queued));
        m_bHasRecords = true;
        wake = m_queue.size() >= kWakeAtRecords;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

// Run takes the stop flag and the queue under one lock, so records queued before this call are
// still written and synced before the join returns. A second call finds no thread and does
// nothing.
void JournalWriter::Close() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

int JournalWriter::TakeFailure() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error == 0 || m_reported) {
        return 0;
    }
    m_reported = true;
    return m_error;
}

void JournalWriter::Fail(int error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first error is the one kept, and never as 0, which would read as no failure.
    if (m_error == 0) {
        m_error = error != 0 ? error : EIO;
    }
    m_queue.clear();
    m_syncDone.notify_all();
}

bool JournalWriter::WriteRaw(const std::vector<std::uint8_t>& bytes) {
    return io::WriteAll(m_fd, bytes.data(), bytes.size());
}

bool JournalWriter::WriteAll(const std::vector<std::uint8_t>& bytes) {
    if (!WriteRaw(bytes)) {
        Fail(errno);
        return false;
    }
    return true;
}

// Points count once the whole entry is written: a source that fails at its third record adds none,
// though two are in the file.
bool JournalWriter::WriteQueued(tagQueued& queued) {
    if (!queued.source) {
        if (!WriteAll(queued.record)) {
            return false;
        }
        m_nWrittenPoints += queued.nPoints;
        return true;
    }
    std::vector<std::uint8_t> record;
    while (queued.source(record)) {
        if (!WriteAll(record)) {
            return false;
        }
    }
    m_nWrittenPoints += queued.nPoints;
    return true;
}

void JournalWriter::Run() {
    using Clock = std::chrono::steady_clock;
    bool healthy = true;
    bool unsynced = false;
    // One interval back, so the first records are synced at once.
    auto lastSync = Clock::now() - kSyncInterval;
    for (;;) {
        std::deque<tagQueued> records;
        bool stop = false;
        std::uint64_t syncWanted = 0;
        bool asked = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, kWritePeriod, [&] {
                return m_stop || m_queue.size() >= kWakeAtRecords || m_syncWanted > m_synced;
            });
            // Taking the whole queue by swap lets the writing go on without the lock, so Append
            // never waits for the disk.
            records.swap(m_queue);
            stop = m_stop;
            syncWanted = m_syncWanted;
            asked = m_syncWanted > m_synced;
        }
        for (tagQueued& queued : records) {
            if (!healthy || !WriteQueued(queued)) {
                healthy = false;
                break;
            }
            unsynced = true;
        }
        const bool due = Clock::now() - lastSync >= kSyncInterval;
        // Records written 0.4 s after the last sync stay unsynced until a pass finds the full
        // second gone, unless a stop or a Sync call comes first.
        if (healthy && (unsynced || asked) && (due || stop || asked)) {
            if (io::SyncData(m_fd) != 0 && errno != EINVAL) { // EINVAL: a device that needs none
                Fail(errno);
                healthy = false;
            } else {
                // Points become durable only here, after the sync that covers them.
                m_nDurable += m_nWrittenPoints;
                m_nWrittenPoints = 0;
            }
            unsynced = false;
            lastSync = Clock::now();
        }
        if (healthy && asked) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The number copied with the queue, not the current one: if it was 3 and a fourth Sync
            // came during the write, its records may still be queued, so it waits for the next
            // pass.
            m_synced = std::max(m_synced, syncWanted);
            m_syncDone.notify_all();
        }
        if (stop) {
            break;
        }
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kestrace::journal
