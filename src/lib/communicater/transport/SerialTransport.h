// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial port (or USB CDC-ACM device, or pseudo-terminal) through termios.

#include "Transport.h"

namespace kestrace::link {

struct SerialParams {
    std::string device;
    int baudRate = 19200;
    int dataBits = 8; // 7 or 8
    int stopBits = 1; // 1 or 2
    int parity = 0;   // 0 none, 1 odd, 2 even
};

class SerialTransport : public Transport {
public:
    explicit SerialTransport(SerialParams params) : m_params(std::move(params)) {}
    LinkError Open() override;
    int CharTimeUs() const override;
    std::string Where() const override { return m_params.device; }

    // Whether termios knows the rate.
    static bool IsSupportedBaudRate(int baudRate);

private:
    SerialParams m_params;
};

} // namespace kestrace::link
