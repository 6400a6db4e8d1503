#pragma once
// A byte stream to the PLC: serial port, USB CDC-ACM device or TCP connection. Every wait is
// bounded by the caller's time-out.

#include "lib/communicater/LinkError.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrace::link {

class Transport {
public:
    virtual ~Transport();

    virtual LinkError Open() = 0;
    virtual void Close();
    bool IsOpen() const { return m_fd >= 0; }

    LinkError WriteAll(const std::uint8_t* data, std::size_t size, int timeoutMs);
    // Waits up to timeoutMs for data, then reads what is there (at most cap bytes, got >= 1).
    LinkError ReadSome(std::uint8_t* data, std::size_t cap, std::size_t& got, int timeoutMs);
    // Drops bytes already received (late replies of an earlier request).
    void DiscardInput();

    // Microseconds one character takes on the line; 0 where the line has no rate.
    virtual int CharTimeUs() const { return 0; }
    // What went wrong last, with the operating system's words.
    const std::string& Detail() const { return m_detail; }

protected:
    LinkError Fail(LinkError error, const std::string& what);
    // Waits until the descriptor is ready for `events` (None), the deadline passes (Timeout),
    // or the line hangs up (Closed).
    LinkError WaitReady(short events, std::chrono::steady_clock::time_point deadline);
    int m_fd = -1;
    bool m_isSocket = false;
    std::string m_detail;
};

} // namespace kestrace::link
