// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder where COMn / USBn links to devices live; shared by the library and the simulator.

#include <string>

namespace kestrace::link {

// $KESTRACE_DEVICE_DIR, else $XDG_RUNTIME_DIR/kestrace, else /tmp/kestrace-<uid>.
std::string DefaultDeviceDir();

} // namespace kestrace::link
