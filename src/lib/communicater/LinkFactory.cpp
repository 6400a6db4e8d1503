// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFactory.h"

#include "lib/communicater/SerialPortMap.h"
#include "lib/communicater/transport/SerialTransport.h"
#include "lib/communicater/transport/TcpTransport.h"

namespace kestrace::link {

namespace {

// Turns link settings into time limits and into a closed session that owns its transport.
// High-delay mode is decided in one place: an nTimeout outside 1 to 10 becomes 0, which both
// time-out functions take as off. MakeSession passes on only the TCP connect limit; the reply
// limits of TimeoutsFor are not applied here.
int HighDelaySeconds(const tagSerialInfo& info) {
    return info.nTimeout >= 1 && info.nTimeout <= 10 ? info.nTimeout : 0;
}

} // namespace

Timeouts TimeoutsFor(const tagSerialInfo& info) {
    Timeouts t;
    if (const int s = HighDelaySeconds(info)) {
        // Only the wait for the first byte changes: nTimeout 3 gives 3000 ms.
        t.firstByteMs = s * 1000;
    }
    return t;
}

int ConnectTimeoutMsFor(const tagSerialInfo& info) {
    const int s = HighDelaySeconds(info);
    // With nTimeout 0 or 11 the limit is 1000 ms, the same as with 1.
    return s ? s * 1000 : 1000;
}

std::unique_ptr<LinkSession> MakeSession(int interfaceType, const tagSerialInfo& info,
                                         std::string& why) {
    if (interfaceType == INTERFACE_ETHERNET) {
        return std::make_unique<LinkSession>(std::make_unique<TcpTransport>(
            std::uint32_t(info.dwIPAddress), info.nNetPort, ConnectTimeoutMsFor(info)));
    }
    // Any type other than Ethernet and USB takes the COMn path.
    const bool usb = interfaceType == INTERFACE_USB;
    const QString name = usb ? QStringLiteral("USB%1").arg(info.nUSBIndex)
                             : QStringLiteral("COM%1").arg(info.nComPort);
    const QString path = CSerialPortMap::Resolve(name);
    if (path.isEmpty()) {
        // The reason is written only on this path; otherwise the caller's string stays as it was.
        why = name.toStdString() + " is not in the serial-port map";
        return nullptr;
    }
    SerialParams params;
    params.device = path.toStdString();
    params.baudRate = usb ? 115200 : info.nBaudRate; // a CDC-ACM device ignores the rate
    params.dataBits = usb ? 8 : info.nDataBits;
    params.stopBits = usb ? 1 : info.nStopBits;
    params.parity = usb ? 0 : info.nParity;
    return std::make_unique<LinkSession>(std::make_unique<SerialTransport>(params));
}

} // namespace kestrace::link
