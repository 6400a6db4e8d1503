// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFault.h"

#include <cstring>
#include <iterator>

namespace kestrace::link {

// The code itself indexes the table, so the entries must keep their positions; the null at 9 holds
// the place of a code without a name.
const char* ModbusExceptionName(int code) {
    static const char* const names[] = {nullptr,
                                        "ILLEGAL FUNCTION",
                                        "ILLEGAL DATA ADDRESS",
                                        "ILLEGAL DATA VALUE",
                                        "SERVER DEVICE FAILURE",
                                        "ACKNOWLEDGE",
                                        "SERVER DEVICE BUSY",
                                        "NEGATIVE ACKNOWLEDGE",
                                        "MEMORY PARITY ERROR",
                                        nullptr,
                                        "GATEWAY PATH UNAVAILABLE",
                                        "GATEWAY TARGET DEVICE FAILED TO RESPOND"};
    // Null means no name: 0, negatives and 12 upwards fail the range test, while 9 passes it and
    // reads a null entry. Callers must check before building a string.
    return code > 0 && code < int(std::size(names)) ? names[code] : nullptr;
}

// Appends only the parts that are set, in a fixed order. A first-byte wait of 500 ms on COM1 after
// 3 attempts gives the error's text, then " on COM1: no reply within 500 ms, 3 tries".
std::string DescribeFault(const LinkFault& f) {
    std::string out = LinkErrorText(f.error);
    if (!f.port.empty()) {
        out += " on " + f.port;
        if (!f.device.empty()) {
            out += " (" + f.device + ")";
        }
    }
    if (!f.operation.empty()) {
        out += ": " + f.operation;
    }
    if (f.sysError != 0) {
        out += std::string(": ") + std::strerror(f.sysError);
    }
    switch (f.stage) {
    case WaitStage::FirstByte:
        out += ": no reply within " + std::to_string(f.waitedMs) + " ms";
        break;
    case WaitStage::NextByte:
        out += ": the reply stopped for " + std::to_string(f.waitedMs) + " ms";
        break;
    case WaitStage::WholeReply:
        out += ": the reply took longer than " + std::to_string(f.waitedMs) + " ms";
        break;
    case WaitStage::None:
        break;
    }
    if (f.attempts > 0) {
        out += ", " + std::to_string(f.attempts) + (f.attempts == 1 ? " try" : " tries");
    }
    // Zero is a status worth printing here, so a negative value marks none; for the Modbus
    // exception below, 0 means none.
    if (f.plcStatus >= 0) {
        out += ": PLC status " + std::to_string(f.plcStatus);
    }
    if (f.modbusException > 0) {
        const char* name = ModbusExceptionName(f.modbusException);
        // The parentheses matter: + binds tighter than ?:, and a code without a name must add an
        // empty string, not a null pointer.
        out += ": Modbus exception " + std::to_string(f.modbusException) +
               (name ? std::string(" ") + name : std::string());
    }
    // The element is mentioned only along with its registers; an empty type selects the wording
    // for a read.
    if (!f.registers.empty()) {
        out += f.elementType.empty()
                   ? " for the read of " + f.registers + " (" + f.element + ")"
                   : " for " + f.element + " as " + f.elementType + " (" + f.registers + ")";
    }
    if (f.silentUnit >= 0) {
        out += ": unit " + std::to_string(f.silentUnit) +
               " never answered; is it the device's unit id?";
    }
    if (!f.note.empty()) {
        out += " (" + f.note + ")";
    }
    return out;
}

} // namespace kestrace::link
