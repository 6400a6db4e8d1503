// SPDX-License-Identifier: GPL-3.0-or-later
#include "TcpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrace::link {

// Opens an IPv4 connection within a time limit and hands the connected descriptor to the base
// class, whose read and write calls then work on it. Open must succeed before data can flow, and
// calling it again first closes the previous connection. The address stays in network byte order
// throughout, so it is stored into the socket structures without conversion.
std::string TcpTransport::Where() const {
    in_addr address{};
    address.s_addr = m_address;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return std::string(text) + ":" + std::to_string(m_port);
}

LinkError TcpTransport::Open() {
    Close();
    errno = 0;
    // Checked before the cast to 16 bits below, where 65616 would turn into port 80.
    if (m_port <= 0 || m_port > 65535) {
        errno = EINVAL;
        return Fail(LinkError::ConnectFailed, "port number");
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Fail(LinkError::ConnectFailed, "socket");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(m_port));
    addr.sin_addr.s_addr = m_address;
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // On a non-blocking socket this means the connection is still being set up; poll reports it
    // writable when the attempt ends.
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        do {
            rc = ::poll(&p, 1, m_connectTimeoutMs);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0) {
            ::close(fd);
            errno = ETIMEDOUT;
            Fail(LinkError::ConnectFailed, "connect");
            // Set after Fail, which resets it to 0.
            m_waitedMs = m_connectTimeoutMs;
            return LinkError::ConnectFailed;
        }
        // Writable only means the attempt is over; SO_ERROR tells whether it succeeded, and its
        // value goes into errno for Fail.
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        errno = soError;
        rc = soError == 0 ? 0 : -1;
    }
    if (rc != 0) {
        const LinkError e = Fail(LinkError::ConnectFailed, "connect");
        ::close(fd);
        return e;
    }
    // TCP_NODELAY sends small requests at once instead of holding them back to be merged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    m_fd = fd;
    // Makes WriteAll use send with MSG_NOSIGNAL.
    m_isSocket = true;
    return LinkError::None;
}

} // namespace kestrace::link
