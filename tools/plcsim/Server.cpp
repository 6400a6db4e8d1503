// SPDX-License-Identifier: GPL-3.0-or-later
#include "Server.h"

#include "lib/communicater/BaudRate.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace plcsim {

using namespace kestrace::protocol;

namespace {

// Carries request frames from TCP connections and pseudo-terminals to the Plc and sends its
// replies back, spoiled on purpose when the fault settings ask for it. Run polls the listener and
// all links on one thread, so a pause while replying to one link holds up the others. Serve reads
// bytes into the link's assembler, and Reply turns each frame meant for this station into an
// answer. An fd of -1 marks a link as closed; serial links are reopened under the same name, TCP
// links are erased. ListenTcp and AddSerial belong before Run.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, data + done, size - done);
            if (w > 0) {
                done += std::size_t(w);
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
        } else if (n > 0) {
            done += std::size_t(n);
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) {
            return; // the peer does not read: give up on this reply
        }
    }
}

} // namespace

Server::Server(Plc& plc, Faults faults, std::uint8_t station, int baudRate, bool verbose)
    : m_plc(plc), m_faults(faults), m_station(station), m_baudRate(baudRate), m_verbose(verbose),
      m_start(std::chrono::steady_clock::now()) {}

// Serial links go through ClosePty so that their symbolic links disappear from the device folder
// too.
Server::~Server() {
    for (auto& link : m_links) {
        if (link->serial) {
            ClosePty(*link);
        } else if (link->fd >= 0) {
            ::close(link->fd);
        }
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
}

// Steady time since construction, so changes to the wall clock don't disturb the times handed to
// the Plc.
double Server::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

bool Server::ListenTcp(const std::string& bindAddress, int port, std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Lets a restarted simulator bind the port while old connections still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    if (::inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1) {
        error = "bad bind address " + bindAddress;
        ::close(fd);
        return false;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        // The message is built before the close, which could overwrite errno.
        error =
            "listen on " + bindAddress + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // With port 0 the kernel picks a free port, so the real number is read back from the socket
    // for TcpPort.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_tcpPort = ntohs(addr.sin_port);
    m_listenFd = fd;
    return true;
}

// Fills in the link only once every step has succeeded; on failure the descriptors opened here are
// closed and the link's own stay untouched.
bool Server::OpenPty(Link& link, std::string& error) {
    // Non-blocking, because Serve reads until EAGAIN and would otherwise hang in its second read.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0) {
            ::close(master);
        }
        return false;
    }
    const char* slaveName = ::ptsname(master);
    const int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        error = std::string("open pseudo-terminal: ") + std::strerror(errno);
        ::close(master);
        return false;
    }
    // Raw until a client sets its own format, and at the PLC's rate.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, TermiosSpeed(m_baudRate));
    ::cfsetospeed(&tio, TermiosSpeed(m_baudRate));
    ::tcsetattr(slave, TCSANOW, &tio);

    ::unlink(link.linkPath.c_str());
    // symlink fails when the name already exists, hence the unlink just before it.
    if (::symlink(slaveName, link.linkPath.c_str()) != 0) {
        error = "link " + link.linkPath + ": " + std::strerror(errno);
        ::close(slave);
        ::close(master);
        return false;
    }
    link.fd = master;
    link.slaveFd = slave;
    // A reopened line starts afresh: half a frame from the previous client must not run into the
    // next one, and closeAfter counts from zero again.
    link.assembler.Clear();
    link.requests = 0;
    return true;
}

void Server::ClosePty(Link& link) {
    ::unlink(link.linkPath.c_str());
    if (link.fd >= 0) {
        ::close(link.fd);
    }
    if (link.slaveFd >= 0) {
        ::close(link.slaveFd);
    }
    // Marks both ends closed, so a second ClosePty, say from the destructor after a failed
    // reopening, closes no descriptor twice.
    link.fd = link.slaveFd = -1;
}

// The result of mkdir is not checked since the folder may exist already; a folder that can't be
// used shows up when OpenPty makes its symbolic link.
bool Server::AddSerial(const SerialLine& line, const std::string& deviceDir, std::string& error) {
    ::mkdir(deviceDir.c_str(), 0700);
    auto link = std::make_unique<Link>();
    link->serial = true;
    link->usb = line.usb;
    link->name = line.name;
    link->linkPath = deviceDir + "/" + line.name;
    if (!OpenPty(*link, error)) {
        return false;
    }
    m_links.push_back(std::move(link));
    return true;
}

// Joins the serial links with spaces: lines A and B in /d give "A=/d/A B=/d/B". Empty when there
// are none.
std::string Server::SerialSummary() const {
    std::string out;
    for (const auto& link : m_links) {
        if (link->serial) {
            out += (out.empty() ? "" : " ") + link->name + "=" + link->linkPath;
        }
    }
    return out;
}

void Server::Accept() {
    // Takes all waiting connections at once, until accept4 fails, normally with EAGAIN as the
    // listener is non-blocking.
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // Without this, Nagle's algorithm could hold back small writes and blur the timing of
        // stalled or trickled replies.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto link = std::make_unique<Link>();
        link->fd = fd;
        link->name = "tcp";
        m_links.push_back(std::move(link));
    }
}

// TCP and USB links have no rate to compare and count as matching, as does a line whose settings
// can't be read.
bool Server::LineAtOwnRate(const Link& link) const {
    if (!link.serial || link.usb) {
        return true;
    }
    // A pseudo-terminal's master reports the format its client set on the other side.
    termios tio{};
    if (::tcgetattr(link.fd, &tio) != 0) {
        return true;
    }
    return ::cfgetospeed(&tio) == TermiosSpeed(m_baudRate);
}

void Server::Reply(Link& link, const Frame& request) {
    Frame reply;
    reply.station = m_station;
    reply.command = request.command;
    reply.sequence = request.sequence;
    reply.reply = true;
    reply.payload = m_plc.Handle(request.command, request.payload, Seconds(), link.serial);
    std::vector<std::uint8_t> bytes = EncodeFrame(reply);
    ++m_replies;
    // The count runs over all links together: with corruptEvery at 3, replies 3, 6 and 9 are
    // damaged, whichever links they go to. XOR with a non-zero value is certain to change the
    // byte.
    if (m_faults.corruptEvery > 0 && m_replies % m_faults.corruptEvery == 0) {
        bytes[bytes.size() / 2] ^= 0x5A;
    }
    if (m_faults.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_faults.delayMs));
    }
    if (m_verbose) {
        std::fprintf(stderr, "plcsim: %s command %u, %zu bytes, status %u\n", link.name.c_str(),
                     unsigned(request.command), request.payload.size(),
                     unsigned(reply.payload.empty() ? 255 : reply.payload[0]));
    }
    SendReply(link.fd, bytes);
}

void Server::SendReply(int fd, const std::vector<std::uint8_t>& bytes) const {
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Trickling wins over stalling when both are set. The pause falls between bytes only, so 10
    // bytes at 20 ms take at least 180 ms.
    if (m_faults.trickleMs > 0) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0) {
                pause(m_faults.trickleMs);
            }
            WriteAll(fd, &bytes[i], 1);
        }
        return;
    }
    if (m_faults.stallMs > 0) {
        // Rounds down: 15 bytes go out as 7, the pause, then 8.
        const std::size_t half = bytes.size() / 2;
        WriteAll(fd, bytes.data(), half);
        pause(m_faults.stallMs);
        WriteAll(fd, bytes.data() + half, bytes.size() - half);
        return;
    }
    WriteAll(fd, bytes.data(), bytes.size());
}

// Reads until the descriptor is drained, answering frames as they become complete. False means end
// of file, a read error or closeAfter reached, and Run then closes the link.
bool Server::Serve(Link& link) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(link.fd, buffer, sizeof buffer);
        if (n == 0) {
            return false;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                break;
            }
            return false;
        }
        // Still reads and discards the bytes, otherwise poll would keep reporting the link as
        // readable and old requests would be answered once silence ends.
        if (m_faults.silent) {
            continue;
        }
        if (!LineAtOwnRate(link)) {
            link.assembler.Clear(); // at another rate the bytes would be noise
            continue;
        }
        link.assembler.Push(buffer, std::size_t(n));
        Frame request;
        // One read may hold several frames or only part of one; the assembler keeps the rest for
        // the next read.
        while (link.assembler.Pop(request)) {
            // Frames that are replies or address another station get no answer and don't count
            // towards closeAfter.
            if (request.reply || request.station != m_station) {
                continue;
            }
            Reply(link, request);
            ++link.requests;
            if (m_faults.closeAfter > 0 && link.requests >= m_faults.closeAfter) {
                return false;
            }
        }
    }
    return true;
}

void Server::DropAll() {
    for (auto& link : m_links) {
        if (link->serial) {
            ClosePty(*link);
            std::string error;
            if (!OpenPty(*link, error)) {
                std::fprintf(stderr, "plcsim: %s\n", error.c_str());
            }
        } else if (link->fd >= 0) {
            ::close(link->fd);
            // The entry itself stays until Run erases it before its next poll.
            link->fd = -1;
        }
    }
}

void Server::Run(volatile std::sig_atomic_t& stop, volatile std::sig_atomic_t& toggleSilent,
                 volatile std::sig_atomic_t& dropLinks) {
    std::vector<pollfd> fds;
    while (!stop) {
        if (toggleSilent) {
            // Cleared before acting, so a signal arriving meanwhile is kept for the next round.
            toggleSilent = 0;
            m_faults.silent = !m_faults.silent;
            if (m_silentListener) {
                m_silentListener(m_faults.silent);
            }
        }
        if (dropLinks) {
            dropLinks = 0;
            DropAll();
        }
        // Forget closed TCP connections.
        std::erase_if(m_links, [](const auto& l) { return !l->serial && l->fd < 0; });

        fds.clear();
        if (m_listenFd >= 0) {
            fds.push_back({m_listenFd, POLLIN, 0});
        }
        for (const auto& link : m_links) {
            // A serial link that could not be reopened has fd -1 here, which poll skips.
            fds.push_back({link->fd, POLLIN, 0});
        }
        // The 200 ms limit bounds the wait when a signal sets its flag just before poll begins.
        const int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready <= 0) {
            continue; // time-out, or a signal to look at
        }
        std::size_t i = 0;
        if (m_listenFd >= 0) {
            if (fds[i].revents & POLLIN) {
                Accept();
            }
            ++i;
        }
        // Counted from fds rather than m_links: Accept may have appended links that were not
        // polled. They wait for the next round.
        const std::size_t linkCount = fds.size() - i;
        for (std::size_t k = 0; k < linkCount; ++k, ++i) {
            Link& link = *m_links[k];
            // Hang-ups and errors go to Serve as well, whose read then finds out whether the link
            // has ended.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            if (Serve(link)) {
                continue;
            }
            if (link.serial) {
                // Hang up the line and offer a fresh one under the same name.
                ClosePty(link);
                std::string error;
                if (!OpenPty(link, error)) {
                    std::fprintf(stderr, "plcsim: %s\n", error.c_str());
                }
            } else {
                ::close(link.fd);
                link.fd = -1;
            }
        }
    }
}

} // namespace plcsim
