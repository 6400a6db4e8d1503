// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModbusServer.h"

#include "lib/communicater/BaudRate.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace plcsim {

namespace {

// Answers Modbus requests for the simulated PLC over TCP and one pseudo-terminal, leaving framing
// and replies to libmodbus. ListenTcp and AddRtu prepare the endpoints and come before Start,
// which runs Loop on a thread. Loop polls the descriptors and gives readable ones to Serve, which
// fills a temporary mapping from the PLC, lets libmodbus reply from it and hands writes back.
// m_clients has no lock: the thread owns it until Stop has joined, and only then does the
// destructor use it.
struct Mapping {
    modbus_mapping_t* map = nullptr;
    // Room for 100 coils, 100 discrete inputs, 200 holding registers and 16 input registers, in
    // that argument order.
    Mapping() : map(modbus_mapping_new(100, 100, 200, 16)) {}
    ~Mapping() { modbus_mapping_free(map); }
};

// The copies check no bounds, so each table of the image must fit the size allocated in Mapping.
void ToMapping(const Plc::ModbusImage& image, modbus_mapping_t* map) {
    std::copy(image.holding.begin(), image.holding.end(), map->tab_registers);
    std::copy(image.input.begin(), image.input.end(), map->tab_input_registers);
    std::copy(image.coils.begin(), image.coils.end(), map->tab_bits);
    std::copy(image.inputs.begin(), image.inputs.end(), map->tab_input_bits);
}

// Takes back just holding registers and coils, the two tables a Modbus client can write.
void FromMapping(const modbus_mapping_t* map, Plc::ModbusImage& image) {
    std::copy(map->tab_registers, map->tab_registers + image.holding.size(), image.holding.begin());
    std::copy(map->tab_bits, map->tab_bits + image.coils.size(), image.coils.begin());
}

// 0x16 (mask write) and 0x17 (write and read in one request) count too, because both change
// registers.
bool IsWrite(int function) {
    return function == 0x05 || function == 0x06 || function == 0x0F || function == 0x10 ||
           function == 0x16 || function == 0x17;
}

} // namespace

ModbusServer::ModbusServer(Plc& plc, ModbusOptions options, const Faults& faults, int baudRate)
    : m_plc(plc), m_options(std::move(options)), m_faults(faults), m_baudRate(baudRate),
      m_start(std::chrono::steady_clock::now()) {
    m_silent = faults.silent;
}

// Stop comes first so that the thread no longer polls the descriptors closed below. modbus_free
// releases a context but closes no descriptor, hence the explicit closes.
ModbusServer::~ModbusServer() {
    Stop();
    for (int fd : m_clients) {
        ::close(fd);
    }
    if (m_tcp) {
        if (m_listenFd >= 0) {
            ::close(m_listenFd);
        }
        modbus_free(m_tcp);
    }
    if (m_rtu) {
        modbus_free(m_rtu);
    }
    if (m_ptyMaster >= 0) {
        ::close(m_ptyMaster);
        ::close(m_ptySlave);
        ::unlink(m_linkPath.c_str());
    }
}

bool ModbusServer::ListenTcp(const std::string& bindAddress, std::string& error) {
    m_tcp = modbus_new_tcp(bindAddress.c_str(), m_options.tcpPort);
    if (!m_tcp) {
        error = "Modbus TCP on " + bindAddress + ": " + modbus_strerror(errno);
        return false;
    }
    m_listenFd = modbus_tcp_listen(m_tcp, 8);
    if (m_listenFd < 0) {
        error = "Modbus TCP listen on " + bindAddress + ":" + std::to_string(m_options.tcpPort) +
                ": " + modbus_strerror(errno);
        return false;
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the kernel chooses the port, so the real one is read back from the socket, in
    // network byte order.
    m_tcpPort = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    modbus_set_slave(m_tcp, m_options.unit);
    return true;
}

bool ModbusServer::AddRtu(const std::string& deviceDir, std::string& error) {
    m_ptyMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_ptyMaster < 0 || ::grantpt(m_ptyMaster) != 0 || ::unlockpt(m_ptyMaster) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ::ptsname(m_ptyMaster);
    m_ptyPath = name ? name : "";
    // Held open so that the line stays up between clients.
    m_ptySlave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (m_ptySlave < 0) {
        error = std::string("open pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // Raw mode keeps the terminal layer from echoing or translating bytes, which would damage
    // binary RTU frames.
    termios tio{};
    ::tcgetattr(m_ptySlave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, TermiosSpeed(m_baudRate));
    ::cfsetospeed(&tio, TermiosSpeed(m_baudRate));
    ::tcsetattr(m_ptySlave, TCSANOW, &tio);
    ::mkdir(deviceDir.c_str(), 0700);
    // symlink fails on an existing path, so a link left under this name is removed first.
    m_linkPath = deviceDir + "/" + m_options.rtuLine;
    ::unlink(m_linkPath.c_str());
    if (::symlink(name, m_linkPath.c_str()) != 0) {
        error = "link " + m_linkPath + ": " + std::strerror(errno);
        return false;
    }
    // libmodbus speaks RTU on any descriptor it is given; the device name is not opened.
    m_rtu = modbus_new_rtu(m_ptyPath.c_str(), m_baudRate, 'N', 8, 1);
    if (!m_rtu) {
        error = std::string("Modbus RTU: ") + modbus_strerror(errno);
        return false;
    }
    modbus_set_slave(m_rtu, m_options.unit);
    modbus_set_socket(m_rtu, m_ptyMaster);
    return true;
}

std::string ModbusServer::Summary() const {
    std::string out;
    if (m_tcp) {
        out += "modbus-tcp=" + std::to_string(m_tcpPort);
    }
    if (m_rtu) {
        out += std::string(out.empty() ? "" : " ") + "modbus-rtu=" + m_options.rtuLine + "=" +
               m_ptyPath;
    }
    return out;
}

void ModbusServer::Start() {
    if (m_tcp || m_rtu) {
        m_thread = std::thread([this] { Loop(); });
    }
}

// Can be called repeatedly, as a joined thread is no longer joinable. m_stop stays set, so a later
// Start would run a Loop that ends at once.
void ModbusServer::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ModbusServer::Loop() {
    while (!m_stop) {
        // Rebuilt on each pass, so accepting or dropping a client below changes m_clients without
        // disturbing the list being walked. A new client is first polled on the next pass.
        std::vector<pollfd> fds;
        if (m_listenFd >= 0) {
            fds.push_back({m_listenFd, POLLIN, 0});
        }
        if (m_ptyMaster >= 0) {
            fds.push_back({m_ptyMaster, POLLIN, 0});
        }
        for (int fd : m_clients) {
            fds.push_back({fd, POLLIN, 0});
        }
        // The 100 ms timeout bounds how long an idle loop takes to notice m_stop. Errors such as
        // EINTR simply lead to another pass.
        if (::poll(fds.data(), fds.size(), 100) <= 0) {
            continue;
        }
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            if (p.fd == m_listenFd) {
                const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    m_clients.push_back(client);
                }
            } else if (p.fd == m_ptyMaster) {
                // A hang-up without data makes poll return immediately each time, so the pause
                // keeps the loop from spinning.
                if (p.revents & POLLIN) {
                    Serve(m_rtu, m_ptyMaster, true);
                } else {
                    ::usleep(10000); // no client has the line open
                }
            } else {
                Serve(m_tcp, p.fd, false);
            }
        }
    }
}

// Handles one request. It is read before the silent check, so an ignored request doesn't stay in
// the descriptor and wake poll again.
void ModbusServer::Serve(modbus_t* ctx, int fd, bool rtu) {
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(ctx, fd);
    const int length = modbus_receive(ctx, query);
    if (length <= 0) {
        // A failed receive ends a TCP client, whereas the RTU line stays open and only has its
        // pending bytes flushed. Zero means an RTU request for another unit, which needs neither.
        if (length < 0 && !rtu) {
            ::close(fd);
            m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), fd), m_clients.end());
        } else if (length < 0) {
            modbus_flush(ctx);
        }
        return;
    }
    if (m_silent) {
        return;
    }
    // libmodbus's TCP side answers any unit id; a gateway has no device behind an unknown one.
    if (!rtu && m_options.ownUnitOnly &&
        query[modbus_get_header_length(ctx) - 1] != m_options.unit) {
        return;
    }
    // Sleeps on the one serving thread, so the other Modbus clients wait as well.
    if (m_faults.delayMs > 0) {
        ::usleep(useconds_t(m_faults.delayMs) * 1000);
    }
    // Returns before the PLC is touched, so a write answered with an exception has no effect.
    if (m_options.exception > 0) {
        modbus_reply_exception(ctx, query, unsigned(m_options.exception));
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    Mapping mapping;
    Plc::ModbusImage before;
    m_plc.ModbusRead(seconds, m_options.lowWordFirst, before);
    ToMapping(before, mapping.map);
    modbus_reply(ctx, query, length, mapping.map);
    // The function code follows the header: query[7] on TCP, query[1] on RTU. modbus_reply has
    // already applied the write to the mapping, and a rejected one leaves before and after equal.
    if (IsWrite(query[modbus_get_header_length(ctx)])) {
        Plc::ModbusImage after = before;
        FromMapping(mapping.map, after);
        m_plc.ModbusWritten(seconds, before, after);
    }
}

} // namespace plcsim
