#include "JournalWriter.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace kestrace::journal {

namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);
// The writer looks for records this often rather than being woken for each: a wake-up per
// buffer costs the window more than the record itself.
constexpr auto kWritePeriod = std::chrono::milliseconds(50);
constexpr std::size_t kWakeAtRecords = 256;

} // namespace

JournalWriter::~JournalWriter() {
    Close();
}

void JournalWriter::Open(const std::string& path, std::vector<std::uint8_t> header) {
    Close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_stop = false;
        m_error = 0;
        m_reported = false;
    }
    m_thread = std::thread(&JournalWriter::Run, this, path, std::move(header));
}

void JournalWriter::Append(std::vector<std::uint8_t> record) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() || m_error != 0) {
            return;
        }
        m_queue.push_back(std::move(record));
        wake = m_queue.size() >= kWakeAtRecords;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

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
    if (m_error == 0) {
        m_error = error != 0 ? error : EIO;
    }
    m_queue.clear();
}

bool JournalWriter::WriteAll(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

void JournalWriter::Run(std::string path, std::vector<std::uint8_t> header) {
    using Clock = std::chrono::steady_clock;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool healthy = m_fd >= 0;
    if (!healthy) {
        Fail(errno);
    } else {
        healthy = WriteAll(header);
    }
    bool unsynced = healthy;
    auto lastSync = Clock::now() - kSyncInterval;
    for (;;) {
        std::deque<std::vector<std::uint8_t>> records;
        bool stop = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, kWritePeriod,
                            [&] { return m_stop || m_queue.size() >= kWakeAtRecords; });
            records.swap(m_queue);
            stop = m_stop;
        }
        for (const std::vector<std::uint8_t>& record : records) {
            if (!healthy || !WriteAll(record)) {
                healthy = false;
                break;
            }
            unsynced = true;
        }
        const bool due = Clock::now() - lastSync >= kSyncInterval;
        if (healthy && unsynced && (due || stop)) {
            if (::fdatasync(m_fd) != 0 && errno != EINVAL) { // EINVAL: a device that needs none
                Fail(errno);
                healthy = false;
            }
            unsynced = false;
            lastSync = Clock::now();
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
