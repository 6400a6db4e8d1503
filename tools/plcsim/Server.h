// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serves the simulated PLC over TCP and over pseudo-terminals registered in the device folder.

#include "Plc.h"
#include "lib/communicater/protocol/Frame.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plcsim {

struct Faults {
    bool silent = false;  // read requests, answer nothing
    int closeAfter = 0;   // close a connection after answering this many requests (0: never)
    int delayMs = 0;      // wait this long before each reply
    int corruptEvery = 0; // damage every n-th reply (0: never)
    int stallMs = 0;      // pause this long halfway through each reply
    int trickleMs = 0;    // send replies byte by byte, this long apart
};

struct SerialLine {
    std::string name; // COMn or USBn
    bool usb = false;
};

class Server {
public:
    Server(Plc& plc, Faults faults, std::uint8_t station, int baudRate, bool verbose);
    ~Server();

    bool ListenTcp(const std::string& bindAddress, int port, std::string& error);
    int TcpPort() const { return m_tcpPort; }
    // Creates a pseudo-terminal and links deviceDir/name to it.
    bool AddSerial(const SerialLine& line, const std::string& deviceDir, std::string& error);
    std::string SerialSummary() const;

    // Told when SIGUSR1 switches silence on or off (the Modbus server follows it).
    void OnSilentChange(std::function<void(bool)> listener) {
        m_silentListener = std::move(listener);
    }

    // Serves until `stop` is set. `toggleSilent` and `dropLinks` are set by signals.
    void Run(volatile std::sig_atomic_t& stop, volatile std::sig_atomic_t& toggleSilent,
             volatile std::sig_atomic_t& dropLinks);

private:
    struct Link {
        int fd = -1;
        bool serial = false; // pseudo-terminal (COMn or USBn)
        bool usb = false;
        int slaveFd = -1; // held open so that the line stays up between clients
        std::string name;
        std::string linkPath;
        int requests = 0;
        kestrace::protocol::FrameAssembler assembler;
    };

    bool OpenPty(Link& link, std::string& error);
    void ClosePty(Link& link);
    void Accept();
    // Returns false when the link must be closed.
    bool Serve(Link& link);
    bool LineAtOwnRate(const Link& link) const;
    void Reply(Link& link, const kestrace::protocol::Frame& request);
    // Writes a reply as the faults say: whole, stalled halfway, or trickled.
    void SendReply(int fd, const std::vector<std::uint8_t>& bytes) const;
    void DropAll();
    double Seconds() const;

    Plc& m_plc;
    Faults m_faults;
    std::uint8_t m_station;
    int m_baudRate;
    bool m_verbose;
    int m_listenFd = -1;
    int m_tcpPort = 0;
    int m_replies = 0;
    std::vector<std::unique_ptr<Link>> m_links;
    std::chrono::steady_clock::time_point m_start;
    std::function<void(bool)> m_silentListener;
};

} // namespace plcsim
