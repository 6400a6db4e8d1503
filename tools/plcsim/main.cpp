// SPDX-License-Identifier: GPL-3.0-or-later
// plcsim: a PLC for Kestrace to talk to, over TCP and pseudo-terminals.

#include "ModbusServer.h"
#include "Options.h"
#include "Plc.h"
#include "Server.h"

#include <csignal>
#include <cstdio>
#include <fstream>

namespace {

// Starts the simulator from its command line and keeps it running until a signal ends it. The
// signal handler only sets these flags, and Server::Run acts on them in its loop. All listeners
// and serial lines are opened before readiness is announced, so whoever waits for that can connect
// at once. Bad options exit with 2, a listener or line that fails to open with 1.
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_toggleSilent = 0;
volatile std::sig_atomic_t g_dropLinks = 0;

// Storing to a sig_atomic_t is among the few things a handler may safely do. Signals other than
// SIGUSR1 and SIGUSR2 stop the program.
void OnSignal(int signal) {
    if (signal == SIGUSR1) {
        g_toggleSilent = 1;
    } else if (signal == SIGUSR2) {
        g_dropLinks = 1;
    } else {
        g_stop = 1;
    }
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: poll() returns and the loop looks at the flags
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) {
        sigaction(s, &action, nullptr);
    }
    // Writing to a closed peer then fails with EPIPE instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    plcsim::Options options;
    std::string error;
    if (!plcsim::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(plcsim::UsageText(), stdout);
        return 0;
    }
    InstallHandlers();

    plcsim::Plc plc(options.plc);
    plcsim::Server server(plc, options.faults, std::uint8_t(options.station), options.baudRate,
                          options.verbose);
    // A negative port turns TCP off, while 0 lets the system choose one.
    if (options.tcpPort >= 0 && !server.ListenTcp(options.bindAddress, options.tcpPort, error)) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }
    for (const plcsim::SerialLine& line : options.serialLines) {
        if (!server.AddSerial(line, options.deviceDir, error)) {
            std::fprintf(stderr, "plcsim: %s\n", error.c_str());
            return 1;
        }
    }

    plcsim::ModbusServer modbus(plc, options.modbus, options.faults, options.baudRate);
    if (options.modbus.tcpPort >= 0 && !modbus.ListenTcp(options.bindAddress, error)) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }
    if (!options.modbus.rtuLine.empty() && !modbus.AddRtu(options.deviceDir, error)) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }
    // Set before Run, the only caller of the listener; modbus outlives that call, so the captured
    // reference stays valid.
    server.OnSilentChange([&modbus](bool silent) { modbus.SetSilent(silent); });
    modbus.Start();

    std::string ready = "ready";
    if (options.tcpPort >= 0) {
        ready += " tcp=" + std::to_string(server.TcpPort());
    }
    if (const std::string serial = server.SerialSummary(); !serial.empty()) {
        ready += " " + serial;
    }
    if (const std::string served = modbus.Summary(); !served.empty()) {
        ready += " " + served;
    }
    if (!options.readyFile.empty()) {
        // Written under another name and then renamed, so a watcher never sees a half-written
        // ready file.
        const std::string temp = options.readyFile + ".tmp";
        std::ofstream(temp) << ready << "\n";
        std::rename(temp.c_str(), options.readyFile.c_str());
    }
    if (options.printReady) {
        std::printf("%s\n", ready.c_str());
        // Output to a pipe is buffered, and the line would otherwise stay unseen while Run blocks.
        std::fflush(stdout);
    }

    server.Run(g_stop, g_toggleSilent, g_dropLinks);
    modbus.Stop();
    return 0;
}
