// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into a test build of kestrace-cli: before main, KESTRACE_FILE_FAULT=N:ERRNO[:P] makes
// its Nth file call fail with that error number (and every later one with P); at the end it
// says how many file calls it made ("file calls: N" on standard error).

#include "lib/support/FileCalls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const bool g_installed = [] {
    const char* spec = std::getenv("KESTRACE_FILE_FAULT");
    if (!spec) {
        return false;
    }
    kestrace::io::tagFileFault fault;
    char* end = nullptr;
    fault.nth = std::strtoull(spec, &end, 10);
    fault.error = *end == ':' ? int(std::strtol(end + 1, &end, 10)) : 0;
    fault.persistent = std::strstr(spec, ":P") != nullptr;
    kestrace::io::InjectFileFault(fault);
    std::atexit([] {
        std::fprintf(stderr, "file calls: %llu\n",
                     static_cast<unsigned long long>(kestrace::io::FileCallCount()));
    });
    return true;
}();

} // namespace
