// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's closed set of failures, with one message table. The system's interface still
// answers 1 or 0; the detail is kept for diagnostics.

#include <string>

namespace kestrace::link {

enum class LinkError {
    None,
    NoSuchPort,    // COMn / USBn is not in the serial-port map
    OpenFailed,    // the device could not be opened or configured
    ConnectFailed, // TCP connect refused or timed out
    Timeout,       // the peer did not answer in time
    Closed,        // the peer closed the link or the device went away
    Io,            // a read or write failed
    BadReply,      // the reply was malformed or did not fit the request
    Rejected,      // the PLC answered with an error status
    BadArgument,   // the caller's data cannot be sent
};

const char* LinkErrorText(LinkError error);

// True when the link must be closed and opened again by the next call.
inline bool BreaksLink(LinkError e) {
    return e == LinkError::Closed || e == LinkError::Io;
}

} // namespace kestrace::link
