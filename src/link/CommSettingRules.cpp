// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommSettingRules.h"

// Holds the serial-format rules: the formats to try in a search, the letter for a parity code, the
// decoding of a format byte, and the limits on a time-out. The search table starts with the
// current settings and then runs through every format at one rate before the next, giving 1 + 8 *
// 6 = 49 rows. Adding a rate or format means changing kSearchRows too, or rows is overrun.
std::array<tagSearchRow, kSearchRows> BaudSearchTable(const tagSerialInfo& current) {
    struct Rate {
        int baud;
        int waitMs;
    };
    constexpr Rate kRates[] = {{115200, 100}, {9600, 100}, {57600, 100}, {38400, 100},
                               {19200, 100},  {1200, 400}, {2400, 200},  {4800, 150}};
    struct Format {
        int dataBits, stopBits, parity;
    };
    constexpr Format kFormats[] = {{8, 1, 0}, {8, 1, 2}, {8, 1, 1},
                                   {8, 2, 0}, {8, 2, 2}, {8, 2, 1}};
    std::array<tagSearchRow, kSearchRows> rows{};
    rows[0] = {current.nBaudRate, current.nDataBits, current.nStopBits, current.nParity, 150};
    std::size_t i = 1;
    for (const Rate& rate : kRates) {
        for (const Format& f : kFormats) {
            rows[i++] = {rate.baud, f.dataBits, f.stopBits, f.parity, rate.waitMs};
        }
    }
    return rows;
}

QString ParityLetter(int nParity) {
    switch (nParity) {
    case 1:
        return QStringLiteral("O");
    case 2:
        return QStringLiteral("E");
    default:
        return QStringLiteral("N");
    }
}

// For example 0xA8 has bit 3 set, parity 2, bit 6 clear and bit 7 set: eight data bits, even, one
// stop bit. The baud rate is left alone.
bool ApplyFormatByte(std::uint8_t byte, tagSerialInfo& info) {
    if (!(byte & 0x08)) {
        return false;
    }
    info.nParity = (byte >> 4) & 0x03;
    info.nStopBits = (byte & 0x40) ? 2 : 1;
    info.nDataBits = (byte & 0x80) ? 8 : 7;
    return true;
}

std::int32_t TimeoutSetting(bool bHighDelay, std::uint32_t nTimeout) {
    if (!bHighDelay) {
        return 0;
    }
    // Values above the signed range turn negative here and so give 0; 25 gives 10.
    const std::int32_t signedTimeout = std::int32_t(nTimeout);
    if (signedTimeout < 1) {
        return 0;
    }
    return std::min(signedTimeout, 10);
}
