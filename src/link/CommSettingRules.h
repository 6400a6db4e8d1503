// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The communication dialog's rules, apart from its widgets: the serial-format search table,
// the PLC's format byte, the time-out rule and the texts of a format.

#include "lib/communicater/Communicater.h"

#include <QString>
#include <array>
#include <cstdint>

struct tagSearchRow {
    int nBaudRate;
    int nDataBits;
    int nStopBits;
    int nParity;
    int nWaitMs; // how long the probe waits for an answer
};

inline constexpr int kSearchRows = 49;

// Row 0 from the settings in force (wait 150), then six formats for each of eight rates.
std::array<tagSearchRow, kSearchRows> BaudSearchTable(const tagSerialInfo& current);

// The parity letter of a code: 0 "N", 1 "O", 2 "E".
QString ParityLetter(int nParity);

// Takes the PLC's serial format from its probe reply byte when bit 3 says the byte holds
// one: parity bits 4-5, two stop bits with bit 6, eight data bits with bit 7. False, and
// nothing changed, otherwise.
bool ApplyFormatByte(std::uint8_t byte, tagSerialInfo& info);

// The time-out stored for the high-delay box and edit: 1 to 10 seconds, else 0.
std::int32_t TimeoutSetting(bool bHighDelay, std::uint32_t nTimeout);

// The peer device the stored port stands for (0 the main module on 9016, 1 an Ethernet
// module), and the port each device shows.
inline constexpr int kMainModulePort = 9016;
inline constexpr int kEthernetModulePort = 502;
inline int PeerDeviceOfPort(int nPort) {
    return nPort == kMainModulePort ? 0 : 1;
}
inline int PortOfPeerDevice(int nPeer) {
    return nPeer != 0 ? kEthernetModulePort : kMainModulePort;
}
