// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's arguments: the link and the record options, read without side
// effects so that every rule can be tested alone.

#include "cli/TriggerOptions.h"
#include "lib/communicater/Communicater.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct tagLinkChoice {
    int nInterface = INTERFACE_SERIAL;
    tagSerialInfo info;
    tagModbusInfo modbus; // INTERFACE_MODBUS: TCP or RTU, unit, word order
};

// serial:COMn[@RATE[,8N1]], tcp:HOST[:PORT] (an IPv4 address or a name), usb:USBn,
// modbus-tcp:HOST[:PORT][/UNIT] (port 502, unit 1 by default), modbus-rtu:COMn[@RATE[,8E1]][/UNIT].
// Empty with the reason in `error` when the text names no usable link.
std::optional<tagLinkChoice> ParseLinkArgument(const QString& strLink, QString& error);

struct tagRecordOptions {
    tagLinkChoice link;
    std::vector<tagOscilloElem> arrElems; // three channels
    std::uint32_t nPeriodMs = 20;
    double dDurationS = 0; // 0: until nPoints
    std::uint64_t nPoints = 0;
    QString strOut;
    tagTriggerOptions trigger; // none: every sample is kept
};

// The arguments after "record". Empty with the reason when they cannot be used.
std::optional<tagRecordOptions> ParseRecordOptions(const QStringList& args, QString& error);

struct tagCircleOptions {
    QString strFile;
    int nPlane = 0; // XY
    std::uint32_t dwFrom = 0;
    std::uint32_t dwTo = 0xFFFFFFFFu;
    double dNominal = 0; // 0: the fitted radius
    int nRun = 0;        // from 1; 0: the last
    bool bJson = false;
};

// The arguments after "circle". Empty with the reason when they cannot be used.
std::optional<tagCircleOptions> ParseCircleOptions(const QStringList& args, QString& error);

struct tagContourOptions {
    QString strFile;
    QString strReference;
    int nPlane = -1; // -1: the reference's own
    int nRun = 0;    // from 1; 0: the last
    bool bFit = false;
    double dCornerDistance = 0.0; // 0: a hundredth of the reference's length
    bool bJson = false;
};

// The arguments after "contour". Empty with the reason when they cannot be used.
std::optional<tagContourOptions> ParseContourOptions(const QStringList& args, QString& error);
