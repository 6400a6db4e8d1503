// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace kestrace::link {

// Reads the environment afresh at each call, takes a variable that is set but empty as unset, and
// creates no folder.
std::string DefaultDeviceDir() {
    if (const char* dir = std::getenv("KESTRACE_DEVICE_DIR"); dir && *dir) {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        return std::string(runtime) + "/kestrace";
    }
    // The user id keeps users apart in the shared /tmp.
    return "/tmp/kestrace-" + std::to_string(::getuid());
}

} // namespace kestrace::link
