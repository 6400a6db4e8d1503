// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusPeerProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Launches child processes for tests and puts a time limit on waiting for their results. Start has
// the kernel pick a port, spawns the Python server on it, then probes it by connecting until the
// server listens, ends or runs out of time. RunProgram shares the spawn step but collects the
// child's output through a pipe. m_pid is above zero just while a child is still to be reaped, and
// Stop relies on that.
extern char** environ;

namespace {

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    // The port in addr is still 0, so bind lets the kernel choose one and getsockname reads the
    // choice back. If either call fails, -1 is returned.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

pid_t Spawn(const std::vector<std::string>& args, int outFd, std::string& error) {
    // argv needs writable strings, so the arguments are copied. The pointers stay valid because
    // the copy is not changed again before the spawn.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        // The pipe end is close-on-exec but the duplicate is not, so the child keeps it as its
        // standard output alone.
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
    if (rc != 0) {
        error = "spawn " + args[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

} // namespace

bool ModbusPeerProcess::Start(const std::vector<std::string>& args) {
    Stop();
    m_port = FreePort();
    std::vector<std::string> all{"/usr/bin/python3", KESTRACE_MODBUS_PEER_PATH, "--port",
                                 std::to_string(m_port)};
    all.insert(all.end(), args.begin(), args.end());
    m_pid = Spawn(all, -1, m_error);
    if (m_pid < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(m_port)) {
        int status = 0;
        // This call also reaps a child that has ended. Its id is dropped at once, as Stop must not
        // signal a number the system may have given to another process.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "modbus_peer.py exited (is python3-pymodbus installed?)";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            m_error = "modbus_peer.py took no connection within 20 s";
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void ModbusPeerProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

std::string RunProgram(const std::vector<std::string>& argv, int& status) {
    status = -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    std::string error;
    // The write end is closed in the parent straight after this; while it stayed open, read could
    // not report the end of the output.
    const pid_t pid = Spawn(argv, fds[1], error);
    ::close(fds[1]);
    std::string out;
    if (pid < 0) {
        ::close(fds[0]);
        return error;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Each poll gets just the time left, so a child that prints a little now and then cannot
        // stretch the 10 s.
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        out.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child ended by a signal has no exit code, so status keeps -1, while the output read so far
    // is still returned.
    if (WIFEXITED(st) && std::chrono::steady_clock::now() <= deadline) {
        status = WEXITSTATUS(st);
    }
    return out;
}
