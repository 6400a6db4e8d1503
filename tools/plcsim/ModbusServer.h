// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serves the simulated PLC over Modbus TCP and Modbus RTU (a pseudo-terminal linked as COMn)
// through libmodbus's server side, on a thread of its own.

#include "Plc.h"
#include "Server.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

typedef struct _modbus modbus_t;

namespace plcsim {

struct ModbusOptions {
    int tcpPort = -1;    // -1: none; 0: any free port
    std::string rtuLine; // COMn, or empty
    int unit = 1;
    bool ownUnitOnly = false; // TCP: no reply to another unit id (RTU never replies to one)
    bool lowWordFirst = false;
    int exception = 0; // answer every request with this exception code (0: never)
};

class ModbusServer {
public:
    ModbusServer(Plc& plc, ModbusOptions options, const Faults& faults, int baudRate);
    ~ModbusServer();

    bool ListenTcp(const std::string& bindAddress, std::string& error);
    int TcpPort() const { return m_tcpPort; }
    bool AddRtu(const std::string& deviceDir, std::string& error);
    // "modbus-tcp=PORT modbus-rtu=COMn=PATH", what is served.
    std::string Summary() const;

    void Start();
    void Stop();
    // Answer nothing while set (SIGUSR1 toggles the protocol server's and this one's).
    void SetSilent(bool silent) { m_silent = silent; }

private:
    void Loop();
    void Serve(modbus_t* ctx, int fd, bool rtu);

    Plc& m_plc;
    ModbusOptions m_options;
    Faults m_faults;
    int m_baudRate;
    modbus_t* m_tcp = nullptr;
    modbus_t* m_rtu = nullptr;
    int m_listenFd = -1;
    int m_tcpPort = 0;
    std::vector<int> m_clients;
    int m_ptyMaster = -1;
    int m_ptySlave = -1;
    std::string m_linkPath;
    std::string m_ptyPath;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace plcsim
