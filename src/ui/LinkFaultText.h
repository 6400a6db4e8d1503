// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cause of a link failure in the user's language, for a message box's details: where (the
// port and its device, or the peer) and what failed, with what to do where there is a remedy.

#include "lib/communicater/LinkFault.h"

#include <QString>

QString LinkFaultText(const kestrace::link::LinkFault& fault);

// The cause alone, without the line that names the port.
QString LinkFaultCause(const kestrace::link::LinkFault& fault);
