// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PLC link library: one process-wide link to the PLC, used through static operations.
//
// Thread-agnostic (no QObject, no event loop): callable from the user-interface thread and
// from the sampling thread, never from both at once (a mutex keeps a misuse harmless).
// Operations answer 1 for success and 0 for failure; LastError() says why.

#include "lib/communicater/LinkFault.h"
#include "lib/communicater/OscilloRecords.h"
#include "lib/communicater/modbus/RunTiming.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CSoftAddrMap;

// Link settings: nine signed 32-bit fields.
struct tagSerialInfo {
    std::int32_t nComPort = 1; // n of "COMn"
    std::int32_t nBaudRate = 19200;
    std::int32_t nDataBits = 8;   // 7 or 8
    std::int32_t nStopBits = 1;   // 1 or 2
    std::int32_t nParity = 0;     // 0 none, 1 odd, 2 even
    std::int32_t dwIPAddress = 0; // IPv4 in network byte order (memory order C0 A8 01 0A)
    std::int32_t nNetPort = 9016;
    std::int32_t nUSBIndex = 0; // n of "USBn"
    std::int32_t nTimeout = 0;  // seconds, 1 to 10 for high-delay mode, 0 off
};

enum EnumInterfaceType : std::int32_t {
    INTERFACE_SERIAL = 0,
    INTERFACE_ETHERNET = 1,
    INTERFACE_USB = 2,
    // Any make's controller over Modbus TCP (dwIPAddress, nNetPort) or RTU (nComPort and the
    // serial format), with tagModbusInfo; samples are timed by the host.
    INTERFACE_MODBUS = 3,
};

// What a Modbus link needs beyond tagSerialInfo.
struct tagModbusInfo {
    std::int32_t bRtu = 0;          // 0 TCP, 1 RTU
    std::int32_t nUnit = 1;         // unit (slave) id
    std::int32_t bLowWordFirst = 0; // DINT and REAL: 0 high word in the first register
};

enum EnumProtocalType : std::int32_t { PROTOCAL_DEFAULT = 0 };
enum EnumExecuteMode : std::int32_t { EXECUTE_MODE_WAIT = 1 };
enum EnumCommandLevel : std::int32_t { COMMAND_LEVEL_NORMAL = 0 };
enum EnumGCMState : std::int32_t { GCM_STATE_STOP = 0, GCM_STATE_RUN = 1, GCM_STATE_UNKNOWN = -1 };

// Oscilloscope commands of OscilloSetData.
inline constexpr int CMD_OSCILLO_SET = 146;
inline constexpr int CMD_OSCILLO_RUN = 148;

class CCommunicater {
public:
    static void Instance(); // before any other call
    static void Destroy();  // last call: closes the link

    static int SetProtocal(EnumProtocalType* pProtocol);
    static int SetInterface(int nType);
    // Settings for later opens (until given: COM1 at 19200, 8N1, 192.168.1.10:9016); a link
    // open with other settings is closed, to be reopened.
    static int SetCommunicatCPPCfg(const tagSerialInfo* pInfo, void* pWindow);
    // Opens the current link type with these settings (which become the current ones).
    static int OpenCPPSerialPort(const tagSerialInfo* pInfo);
    static void CloseCPPSerialPort();

    static int GetGCMState(EnumGCMState* pState, void* pReserved, EnumExecuteMode eMode,
                           EnumCommandLevel eLevel);
    // Probes the serial format at the open settings; the reply gets the PLC's format byte.
    static int TestBauteRate(std::uint8_t* pByte, int nWaitMs, std::vector<std::uint8_t>* pReply,
                             void* pReserved, EnumExecuteMode eMode, EnumCommandLevel eLevel);
    static int GetUSBCount();

    // Settings of a Modbus link, for later opens.
    static int SetModbusCfg(const tagModbusInfo* pInfo);
    // Reads one register (HR0) of a Modbus link and gives the round trip; a Modbus exception
    // counts as an answer and lands in *pException (0 when none).
    static int ModbusProbe(double* pRoundTripMs, int* pException);
    // While a host-timed run is active: when the next sample is due.
    static bool NextSampleDue(std::chrono::steady_clock::time_point& due);
    // The last host-timed run's rate and timing; false for a PLC-timed link.
    static bool HostTiming(kestrace::modbus::RunTiming& timing);

    // 146 sends the channels and the period, 148 starts (bRun 1) or stops (0). Both write
    // the granted period back to wActualPeriod.
    static int OscilloSetData(int nCmd, tagOscilloSetting* pSetting, EnumExecuteMode eMode,
                              EnumCommandLevel eLevel);
    // Appends every sample gathered since the last call to arrVals.
    static int OscilloGetData(tagOscilloData* pData, void* pOwner, EnumExecuteMode eMode,
                              EnumCommandLevel eLevel);
    static int OscilloWriteElem(CSoftAddrMap* pMap);
    // Reads one element as text, formatted as a write would take it. For diagnostics and tests.
    static int OscilloReadElem(const QString& strName, EnumGCMDataType eType, QString& strValue);

    // The last failure, in English, and in parts for a message in the user's language.
    static std::string LastError();
    static kestrace::link::LinkFault LastFault();
    // Samples the PLC dropped (its buffer overran) since the run began.
    static std::uint64_t LostSamples();
};
