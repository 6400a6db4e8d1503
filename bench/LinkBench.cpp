// SPDX-License-Identifier: GPL-3.0-or-later
// Samples per second through OscilloGetData over TCP loopback, with the simulator producing
// samples 1000 times faster than real time at a 1 ms period, three channels.
// Goal: at least 100 times the fastest rate the system asks for (1000 samples a second).

#include "common/PlcSimProcess.h"
#include "lib/communicater/Communicater.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Each timed iteration is one waiting read that may bring any number of samples, so the rate comes
// from the samples counted, not from the iterations. Starting the simulator and setting up the run
// stay outside the timing.
void BM_OscilloGetDataTcp(benchmark::State& state) {
    PlcSimProcess sim;
    if (!sim.Start({"--tcp", "0", "--speed", "1000", "--buffer", "4000000"})) {
        state.SkipWithError(sim.Error().c_str());
        return;
    }
    CCommunicater::Instance();
    tagSerialInfo info;
    // INADDR_LOOPBACK is in host byte order; the link takes the address in network order.
    info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    info.nNetPort = sim.TcpPort();
    CCommunicater::SetInterface(INTERFACE_ETHERNET);
    CCommunicater::SetCommunicatCPPCfg(&info, nullptr);

    tagOscilloSetting setting;
    setting.bRun = 1;
    // The period counts ticks of 0.125 ms, so 8 ticks make 1 ms.
    setting.wPeriod = setting.wActualPeriod = 8; // 1 ms
    for (const char* name : {"D0", "D1", "D2"}) {
        setting.arrElems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
    CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                  COMMAND_LEVEL_NORMAL);
    CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                  COMMAND_LEVEL_NORMAL);

    tagOscilloData data;
    data.arrTypes = {GCM_INT, GCM_INT, GCM_INT};
    std::size_t samples = 0;
    // Process CPU time, which leaves out the time spent blocked on the socket.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (!CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT,
                                           COMMAND_LEVEL_NORMAL)) {
            state.SkipWithError(CCommunicater::LastError().c_str());
            break;
        }
        // Counted before the clear, which keeps one read's samples from being counted again with
        // the next.
        samples += data.arrVals.size();
        data.arrVals.clear();
    }
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.SetItemsProcessed(std::int64_t(samples));
    state.counters["samples_per_call"] =
        benchmark::Counter(double(samples) / double(std::max<std::int64_t>(1, state.iterations())));
    // For example, 0.5 s of CPU over 1,000,000 samples gives 500 ns; no samples gives 0 rather
    // than a division by zero.
    state.counters["library_cpu_ns_per_sample"] =
        samples ? cpuSeconds * 1e9 / double(samples) : 0.0;
    // A failed read breaks out of the loop and still gets here.
    CCommunicater::Destroy();
}

} // namespace

// Wall time sets the rate, since CPU time would miss the waiting and overstate it.
BENCHMARK(BM_OscilloGetDataTcp)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
