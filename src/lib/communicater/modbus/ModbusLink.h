// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Modbus TCP or RTU connection through libmodbus: reads of a block, writes of a register
// pair, a register bit or a coil, each failure as the link's fault record (the peer or port,
// the Modbus exception by name, the wait that ran out).

#include "lib/communicater/LinkFault.h"
#include "lib/communicater/modbus/ModbusElement.h"

#include <cstdint>
#include <string>

typedef struct _modbus modbus_t;

namespace kestrace::modbus {

struct LinkSettings {
    bool rtu = false;
    std::string host; // TCP: an IPv4 address or a name
    int port = 502;
    std::string portName; // RTU: COMn, for the fault record
    std::string device;   // RTU: the device path behind it
    int baudRate = 19200;
    int dataBits = 8;
    int stopBits = 1;
    int parity = 0; // 0 none, 1 odd, 2 even
    int unit = 1;   // the unit (slave) id, 1 to 247; 255 or 0 are taken as given on TCP
    WordOrder order = WordOrder::HighFirst;
    int replyTimeoutMs = 1000; // the wait for a reply's first byte (and the connect)
    int byteTimeoutMs = 100;   // the wait between two bytes of a reply
};

// COMn or host:port of the settings.
std::string PortNameOf(const LinkSettings& settings);

class Link {
public:
    explicit Link(LinkSettings settings);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    link::LinkError Open();
    void Close();
    bool IsOpen() const { return m_ctx != nullptr; }
    const LinkSettings& Settings() const { return m_settings; }

    // One read of a block; `out` gets registers or bits.
    link::LinkError Read(const ReadBlock& block, BlockData& out);
    link::LinkError WriteRegisters(std::uint16_t address, const std::uint16_t* values, int count);
    link::LinkError WriteBit(const Element& element, bool on); // a coil or a register bit

    // The record of the last failure (port and device filled in).
    const link::LinkFault& Fault() const { return m_fault; }
    // COMn or host:port.
    std::string PortName() const { return PortNameOf(m_settings); }

private:
    link::LinkError Fail(const char* operation, int err, int attempts);
    // Runs a request, once more on RTU after a lost or damaged reply.
    template <class Call> link::LinkError Request(const char* operation, Call call);

    LinkSettings m_settings;
    modbus_t* m_ctx = nullptr;
    link::LinkFault m_fault;
    bool m_bAnswered = false; // the unit has answered (or refused) a request on this link
};

} // namespace kestrace::modbus
