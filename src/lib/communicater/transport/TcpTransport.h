// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A TCP connection to the PLC's Ethernet module.

#include "Transport.h"

#include <cstdint>

namespace kestrace::link {

class TcpTransport : public Transport {
public:
    // The address in network byte order, as the link settings hold it.
    TcpTransport(std::uint32_t addressNetworkOrder, int port, int connectTimeoutMs)
        : m_address(addressNetworkOrder), m_port(port), m_connectTimeoutMs(connectTimeoutMs) {}
    LinkError Open() override;
    std::string Where() const override;

private:
    std::uint32_t m_address;
    int m_port;
    int m_connectTimeoutMs;
};

} // namespace kestrace::link
