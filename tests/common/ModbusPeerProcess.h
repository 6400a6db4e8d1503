// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs tests/tools/modbus_peer.py, an independent Modbus TCP server on Debian's pymodbus, for
// a test: on a free loopback port, stopped with the test.

#include <string>
#include <sys/types.h>
#include <vector>

class ModbusPeerProcess {
public:
    ModbusPeerProcess() = default;
    ModbusPeerProcess(const ModbusPeerProcess&) = delete;
    ModbusPeerProcess& operator=(const ModbusPeerProcess&) = delete;
    ~ModbusPeerProcess() { Stop(); }

    // Starts the server with these arguments and waits up to 20 s until it takes connections.
    bool Start(const std::vector<std::string>& args);
    void Stop();

    int Port() const { return m_port; }
    const std::string& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    int m_port = -1;
    std::string m_error;
};

// Runs a program with arguments and gives its standard output; -1 in `status` when it could
// not be started or ran longer than 10 s.
std::string RunProgram(const std::vector<std::string>& argv, int& status);
