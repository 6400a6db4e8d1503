// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlcSimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawns the simulator with its standard output on a pipe and takes the first line it prints as
// the sign that it serves. The port numbers are cut out of that line, so the caller can let the
// simulator choose them. Start ends an earlier child first, and a start that brings no full line
// ends the new one through Stop. Signal and Stop act on m_pid, which is -1 when there is no child.
extern char** environ;

std::string PlcSimPath() {
    return KESTRACE_PLCSIM_PATH;
}

bool PlcSimProcess::Start(const std::vector<std::string>& args, const std::string& requestLog) {
    Stop();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    std::vector<std::string> all{PlcSimPath(), "--print-ready"};
    all.insert(all.end(), args.begin(), args.end());
    if (!requestLog.empty()) {
        all.push_back("--verbose");
    }
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!requestLog.empty()) {
        // The log is truncated on each start, so it holds the requests of one run.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, requestLog.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        // After a failed spawn the content of m_pid is not specified, so it is reset before Stop
        // or Signal can use it.
        m_pid = -1;
        ::close(pipeFds[0]);
        m_error = std::string("spawn plcsim: ") + std::strerror(rc);
        return false;
    }

    // Read the ready line; give up after 10 s or when the simulator exits.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The line may arrive in several pieces, so they are joined until a newline appears. Both
    // failures leave the loop without one, which the check after it relies on.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) {
            m_error = "plcsim did not report ready";
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            m_error = "plcsim exited before it was ready";
            break;
        }
        line.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    if (line.find('\n') == std::string::npos) {
        Stop();
        return false;
    }
    m_ready = line.substr(0, line.find('\n'));
    // The leading space keeps this search from matching inside " modbus-tcp=", where a hyphen
    // stands before "tcp=". The offsets 5 and 12 are the lengths of the two keys: " tcp=4000
    // modbus-tcp=4001" gives 4000 and 4001. A key that is absent gives -1.
    const std::size_t tcp = m_ready.find(" tcp=");
    m_tcpPort = tcp == std::string::npos ? -1 : std::atoi(m_ready.c_str() + tcp + 5);
    const std::size_t modbus = m_ready.find(" modbus-tcp=");
    m_modbusTcpPort = modbus == std::string::npos ? -1 : std::atoi(m_ready.c_str() + modbus + 12);
    return true;
}

void PlcSimProcess::Signal(int signal) const {
    // Without this guard an id of -1 would reach kill, which then signals every process the user
    // may signal.
    if (m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

void PlcSimProcess::Stop() {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    // It ends within one poll slice; kill it if it does not.
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
