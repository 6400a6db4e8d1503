// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The device path or the peer's address:port.
    virtual std::string Where() const = 0;
    // The call that failed last and the operating system's error number (0 when none).
    const std::string& FailedOperation() const { return m_operation; }
    int SysError() const { return m_sysError; }
    // The limit that ran out when opening (a connect time-out), else 0.
    int WaitedMs() const { return m_waitedMs; }
    void ClearFault() {
        m_operation.clear();
        m_sysError = 0;
        m_waitedMs = 0;
    }

protected:
    // Records the failing call with the current errno.
    LinkError Fail(LinkError error, const std::string& operation);
    // Waits until the descriptor is ready for `events` (None), the deadline passes (Timeout),
    // or the line hangs up (Closed).
    LinkError WaitReady(short events, std::chrono::steady_clock::time_point deadline);
    int m_fd = -1;
    bool m_isSocket = false;
    std::string m_operation;
    int m_sysError = 0;
    int m_waitedMs = 0;
};

} // namespace kestrace::link
