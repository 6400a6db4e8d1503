// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the PLC simulator as a child process for a test: starts it, waits for its ready line,
// and stops it by its process id.

#include <string>
#include <sys/types.h>
#include <vector>

class PlcSimProcess {
public:
    PlcSimProcess() = default;
    PlcSimProcess(const PlcSimProcess&) = delete;
    PlcSimProcess& operator=(const PlcSimProcess&) = delete;
    ~PlcSimProcess() { Stop(); }

    // Starts plcsim with these arguments (--print-ready is added) and waits up to 10 s for it
    // to serve. False with the reason in Error() when it did not come up. With a request log
    // file, every request it answers is logged there (--verbose).
    bool Start(const std::vector<std::string>& args, const std::string& requestLog = {});
    void Stop();
    void Signal(int signal) const;

    int TcpPort() const { return m_tcpPort; }
    int ModbusTcpPort() const { return m_modbusTcpPort; }
    const std::string& ReadyLine() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_tcpPort = -1;
    int m_modbusTcpPort = -1;
    std::string m_ready;
    std::string m_error;
};

// The path of the plcsim binary built with the tests.
std::string PlcSimPath();
