// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkError.h"

namespace kestrace::link {

// Maps each failure kind to a fixed English phrase in static storage, so a caller may keep the
// pointer and must not free it.
const char* LinkErrorText(LinkError error) {
    switch (error) {
    case LinkError::None:
        return "no error";
    case LinkError::NoSuchPort:
        return "port not in the serial-port map";
    case LinkError::OpenFailed:
        return "device could not be opened";
    case LinkError::ConnectFailed:
        return "connection failed";
    case LinkError::Timeout:
        return "no answer in time";
    case LinkError::Closed:
        return "link closed by the peer";
    case LinkError::Io:
        return "read or write failed";
    case LinkError::BadReply:
        return "malformed reply";
    case LinkError::Rejected:
        return "request refused by the PLC";
    case LinkError::BadArgument:
        return "request cannot be encoded";
    }
    // Reached only by a value that matches no case; without a default label, compilers can warn
    // about an enumerator left without text.
    return "unknown error";
}

} // namespace kestrace::link
