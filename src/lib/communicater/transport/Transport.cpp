// SPDX-License-Identifier: GPL-3.0-or-later
#include "Transport.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrace::link {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as waiting forever. Fractions of a
// millisecond are cut off, so 0.9 ms left gives 0.
int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

Transport::~Transport() {
    // Virtual dispatch no longer reaches a derived class during destruction; the qualified name
    // says so openly.
    Transport::Close();
}

void Transport::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // Marks the transport closed, which makes a second Close harmless and lets the other
        // methods test for it.
        m_fd = -1;
    }
}

// errno must still hold the failing call's error when this is called. The waited time is reset, so
// a caller that wants to report one sets it afterwards.
LinkError Transport::Fail(LinkError error, const std::string& operation) {
    m_operation = operation;
    m_sysError = errno;
    m_waitedMs = 0;
    return error;
}

// The deadline is a fixed point in time, so a retry after a signal waits only for the rest: a 500
// ms wait interrupted after 200 ms polls for 300 ms more.
LinkError Transport::WaitReady(short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd p{m_fd, events, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return Fail(LinkError::Io, "poll");
        }
        if (ready == 0) {
            // Returned without calling Fail: a read that times out leaves the recorded fault as it
            // was, while WriteAll records its own.
            return LinkError::Timeout;
        }
        // Data still waiting is read before a hang-up is reported.
        if ((p.revents & events) == 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            // A hang-up comes without an error number, so an old errno must not be reported with
            // it.
            errno = 0;
            return Fail(LinkError::Closed, "hang-up");
        }
        return LinkError::None;
    }
}

LinkError Transport::WriteAll(const std::uint8_t* data, std::size_t size, int timeoutMs) {
    if (m_fd < 0) {
        return LinkError::Closed;
    }
    // One deadline covers the whole buffer, however many partial writes it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        const LinkError wait = WaitReady(POLLOUT, deadline);
        if (wait == LinkError::Timeout) {
            errno = ETIMEDOUT;
            return Fail(LinkError::Timeout, "write");
        }
        if (wait != LinkError::None) {
            return wait;
        }
        // A socket whose peer has gone must fail the call, not raise SIGPIPE.
        const ssize_t n = m_isSocket ? ::send(m_fd, data + done, size - done, MSG_NOSIGNAL)
                                     : ::write(m_fd, data + done, size - done);
        if (n < 0) {
            // Not a failure: the loop goes back to WaitReady, which also ends it once the deadline
            // has passed.
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            // Errors that mean the other side or the device is gone become Closed; the rest are
            // Io.
            return Fail(errno == EPIPE || errno == ECONNRESET || errno == EIO ? LinkError::Closed
                                                                              : LinkError::Io,
                        "write");
        }
        done += std::size_t(n);
    }
    return LinkError::None;
}

LinkError Transport::ReadSome(std::uint8_t* data, std::size_t cap, std::size_t& got,
                              int timeoutMs) {
    // Cleared first, so a caller sees 0 bytes on every failure.
    got = 0;
    if (m_fd < 0) {
        return LinkError::Closed;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const LinkError wait = WaitReady(POLLIN, deadline);
        if (wait != LinkError::None) {
            return wait;
        }
        // A single read, so a message may arrive in pieces over several calls. cap must not be 0,
        // since the resulting 0 would be taken for the end of the stream.
        const ssize_t n = ::read(m_fd, data, cap);
        if (n > 0) {
            got = std::size_t(n);
            return LinkError::None;
        }
        if (n == 0) {
            errno = 0;
            return Fail(LinkError::Closed, "end of stream");
        }
        if (errno == EAGAIN || errno == EINTR) {
            // Needed besides WaitReady: if poll keeps reporting data that read does not deliver,
            // this still ends the loop.
            if (Clock::now() >= deadline) {
                return LinkError::Timeout;
            }
            continue;
        }
        return Fail(errno == ECONNRESET || errno == EIO ? LinkError::Closed : LinkError::Io,
                    "read");
    }
}

// Polls with a time-out of 0, so it takes only what has already arrived. Errors and end of stream
// just end the draining without being recorded; a later read or write reports them.
void Transport::DiscardInput() {
    if (m_fd < 0) {
        return;
    }
    std::uint8_t scratch[4096];
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) {
            return;
        }
        if (::read(m_fd, scratch, sizeof scratch) <= 0) {
            return;
        }
    }
}

} // namespace kestrace::link
