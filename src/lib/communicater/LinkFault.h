// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the last link operation failed, in parts the user interface can put in its own words.

#include "lib/communicater/LinkError.h"

#include <string>

namespace kestrace::link {

// Which wait ran out.
enum class WaitStage {
    None,
    FirstByte,  // no byte of the reply came
    NextByte,   // the reply stopped halfway
    WholeReply, // bytes kept coming, but too slowly for the whole reply
};

struct LinkFault {
    LinkError error = LinkError::None;
    std::string port;      // COMn, USBn, or the peer as address:port
    std::string device;    // the device path behind COMn / USBn
    std::string operation; // the call that failed: open, configure, connect, read, write
    int sysError = 0;      // the operating system's error number, 0 when none
    WaitStage stage = WaitStage::None;
    int waitedMs = 0;        // the limit that ran out
    int attempts = 0;        // how often the request was sent
    int plcStatus = -1;      // the PLC's own status when it refused, -1 otherwise
    int modbusException = 0; // a Modbus device's exception code when it refused, 0 otherwise
    // What a refused Modbus request was for: the channel as it was named and its type, or the
    // channels of a read (type empty), and the registers or bits asked for ("HR199..HR200").
    std::string element;
    std::string elementType;
    std::string registers;
    // A Modbus unit id that never answered on a link that is open (connected, or a serial
    // port opened): the likeliest cause of the silence. -1 otherwise.
    int silentUnit = -1;
    std::string note; // anything else, in the library's words (a channel name, a count)
};

// The standard's name of a Modbus exception code ("ILLEGAL DATA ADDRESS"), or null.
const char* ModbusExceptionName(int code);

// One line in English for the log.
std::string DescribeFault(const LinkFault& fault);

} // namespace kestrace::link
