// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFault.h"

#include <cstring>

namespace kestrace::link {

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
    if (f.plcStatus >= 0) {
        out += ": PLC status " + std::to_string(f.plcStatus);
    }
    if (!f.note.empty()) {
        out += " (" + f.note + ")";
    }
    return out;
}

} // namespace kestrace::link
