#pragma once
// Appends journal records on a thread of its own, so that the window never waits for the
// disk: every 50 ms it writes what has been queued, one write per record, and makes it durable
// with fdatasync at most once a second (and when closed). A failed write or sync stops the
// journal and is reported once.

#include <condition_variable>
#include <cstdint>
#include <deque>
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

    // Creates (or empties) the file and writes the header first, on the writer thread.
    void Open(const std::string& path, std::vector<std::uint8_t> header);
    // Queues a finished record; dropped once the journal has failed.
    void Append(std::vector<std::uint8_t> record);
    // Writes what is queued, syncs, closes and ends the thread.
    void Close();
    bool IsOpen() const { return m_thread.joinable(); }

    // The operating system's error number of the first failure, once; 0 otherwise.
    int TakeFailure();

private:
    void Run(std::string path, std::vector<std::uint8_t> header);
    bool WriteAll(const std::vector<std::uint8_t>& bytes);
    void Fail(int error);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<std::uint8_t>> m_queue; // guarded by m_mutex
    bool m_stop = false;                           // guarded by m_mutex
    int m_error = 0;                               // guarded by m_mutex
    bool m_reported = false;                       // guarded by m_mutex
    int m_fd = -1;                                 // the writer thread's
};

} // namespace kestrace::journal
