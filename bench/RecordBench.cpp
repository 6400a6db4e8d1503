// SPDX-License-Identifier: GPL-3.0-or-later
// kestrace-cli's record at the fastest rate (1 ms, three channels) against a simulator sped
// up so that it gathers far more than a PLC would: the library's and the decoding's CPU time
// per sample, and the sustained sample rate as a ratio to the fastest a PLC can be asked for
// (1,000 samples a second).
// Goal: a ratio of at least 100.

#include "cli/Recorder.h"
#include "common/PlcSimProcess.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_RecordFastest(benchmark::State& state) {
    PlcSimProcess sim;
    const std::string speed = std::to_string(state.range(0));
    if (!sim.Start({"--tcp", "0", "--speed", speed, "--buffer", "4000000"})) {
        state.SkipWithError(sim.Error().c_str());
        return;
    }
    tagRecordOptions options;
    options.link.nInterface = INTERFACE_ETHERNET;
    options.link.info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    options.link.info.nNetPort = sim.TcpPort();
    options.arrElems = tagStateFields::DefaultStateChannels();
    options.nPeriodMs = 1;
    options.dDurationS = 3;
    CCommunicater::Instance();
    double rate = 0, cpuPerSample = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        tagTrackFile file;
        std::string failure;
        volatile std::sig_atomic_t stop = 0;
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (RecordRun(options, file, stop, {}, failure) != EnumRecordResult::Done) {
            state.SkipWithError(failure.c_str());
            break;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        points = file.track.GetSize();
        rate = double(points) / seconds;
        cpuPerSample = (CpuSeconds() - cpu0) / double(std::max<std::size_t>(1, points));
    }
    CCommunicater::Destroy();
    state.counters["points"] = double(points);
    state.counters["samples_per_s"] = rate;
    state.counters["cpu_us_per_sample"] = cpuPerSample * 1e6;
    state.counters["ratio_to_1kHz"] = rate / 1000.0;
}

} // namespace

// The simulator's speed: simulated seconds per real second.
BENCHMARK(BM_RecordFastest)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);
