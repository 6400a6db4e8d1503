// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From link settings to a session on the right transport.

#include "lib/communicater/Communicater.h"
#include "lib/communicater/LinkSession.h"

#include <memory>

namespace kestrace::link {

// Time-outs of the settings: high-delay mode (nTimeout 1 to 10 s) lengthens the wait for a reply.
Timeouts TimeoutsFor(const tagSerialInfo& info);
int ConnectTimeoutMsFor(const tagSerialInfo& info);

// A closed session for the link type and settings; null with the reason when the port is unknown.
std::unique_ptr<LinkSession> MakeSession(int interfaceType, const tagSerialInfo& info,
                                         std::string& why);

} // namespace kestrace::link
