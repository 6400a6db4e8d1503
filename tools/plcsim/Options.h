// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's command line.

#include "ModbusServer.h"
#include "Plc.h"
#include "Server.h"

#include <string>
#include <vector>

namespace plcsim {

struct Options {
    bool help = false;
    int tcpPort = -1; // -1: no TCP unless no serial line either, then 9016
    std::string bindAddress = "127.0.0.1";
    std::vector<SerialLine> serialLines;
    std::string deviceDir;
    int baudRate = 19200;
    int dataBits = 8;
    int stopBits = 1;
    int parity = 0;
    int station = 1;
    PlcConfig plc;
    Faults faults;
    ModbusOptions modbus;
    std::string readyFile;
    bool printReady = false;
    bool verbose = false;
};

// Fills `options`; on a bad command line returns false with the reason.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
const char* UsageText();

} // namespace plcsim
