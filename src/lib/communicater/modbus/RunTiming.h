// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace kestrace::modbus {

// What a host-timed run achieved, for the log, the command line and the window.
struct RunTiming {
    std::uint64_t samples = 0;
    std::uint64_t lost = 0; // ticks passed over
    double seconds = 0;
    double periodMs = 0;
    double roundTripMs = 0; // the fastest of a few reads of the channels when they were set
    double latenessP50Ms = 0;
    double latenessP99Ms = 0;
    double latenessMaxMs = 0;
    // Samples a second over the run.
    double Rate() const { return seconds > 0 ? double(samples) / seconds : 0.0; }
};

} // namespace kestrace::modbus
