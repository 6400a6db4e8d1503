// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Appends journal records on a thread of its own, so that the window never waits for the
// disk: every 50 ms it writes what has been queued, one write per record, and makes it durable
// with fdatasync at most once a second (and when closed or asked to). A failed write or sync
// stops the journal and is reported once.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrace::journal {

class JournalWriter {
public:
    JournalWriter() = default;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();

    // A new journal that starts with `first` (the header and its first records): written
    // beside the path and renamed over it once on disk, so an older journal is replaced only
    // by a complete one. 0 or the system's error number.
    // With bNoReplace a journal already at the path is kept and EEXIST said.
    int Create(const std::string& path, const std::vector<std::uint8_t>& first,
               bool bNoReplace = false);
    // Goes on with an existing journal after its last intact record (a torn tail is cut).
    int Continue(const std::string& path, std::uint64_t validEnd);
    // Waits until everything queued is written and on disk: 0 or the error number.
    int Sync();
    // Whether any record was queued since Create or Continue.
    bool HasRecords() const { return m_bHasRecords; }
    // Queues a finished record; dropped once the journal has failed (or when none is open),
    // its points counted as not on disk.
    void Append(std::vector<std::uint8_t> record);
    // Fills `record` with the next record and says true, or says false when there is none.
    using RecordSource = std::function<bool(std::vector<std::uint8_t>& record)>;
    // Queues the records of a source, made on the writer's thread when their turn comes, one
    // at a time in one buffer: for many records out of data the source keeps (a whole track),
    // which the window then neither copies nor waits for.
    // `nPoints` is how many points the source will give.
    void AppendFrom(RecordSource source, std::uint64_t nPoints);
    // Writes what is queued, syncs, closes and ends the thread.
    void Close();
    // No journal for now, for this reason: what is appended counts as not on disk.
    void MarkUnavailable(int error) {
        Close();
        ResetCounts(error);
    }
    bool IsOpen() const { return m_thread.joinable(); }

    // The operating system's error number of the first failure, once; 0 otherwise.
    int TakeFailure();
    // The error number of the failure that stopped the journal, or of a Create or Continue
    // that did not open one; 0 while it takes records (and after a Close that lost none).
    int Failure() const;
    // Points handed to Append and AppendFrom since the last Create or Continue, and how many
    // of them are written and synced: the rest would be lost with the process.
    std::uint64_t AskedPoints() const { return m_nAsked.load(); }
    std::uint64_t DurablePoints() const { return m_nDurable.load(); }
    std::uint64_t PointsNotOnDisk() const { return AskedPoints() - DurablePoints(); }

private:
    void Start(int fd);
    void Run();
    bool WriteAll(const std::vector<std::uint8_t>& bytes);
    bool WriteRaw(const std::vector<std::uint8_t>& bytes);
    void Fail(int error);
    void ResetCounts(int openError);

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct tagQueued {
        std::vector<std::uint8_t> record;
        RecordSource source; // instead of the record when set
        std::uint64_t nPoints = 0;
    };
    void Queue(tagQueued queued);
    bool WriteQueued(tagQueued& queued);

    std::deque<tagQueued> m_queue;  // guarded by m_mutex
    bool m_stop = false;            // guarded by m_mutex
    int m_error = 0;                // guarded by m_mutex
    bool m_reported = false;        // guarded by m_mutex
    std::uint64_t m_syncWanted = 0; // guarded by m_mutex
    std::uint64_t m_synced = 0;     // guarded by m_mutex
    std::condition_variable m_syncDone;
    bool m_bHasRecords = false; // the owner's
    int m_fd = -1;              // the writer thread's
    int m_nOpenError = 0;       // the owner's: why no journal is open
    std::atomic<std::uint64_t> m_nAsked{0};
    std::atomic<std::uint64_t> m_nDurable{0};
    std::uint64_t m_nWrittenPoints = 0; // the writer thread's: written, not yet synced
};

} // namespace kestrace::journal
