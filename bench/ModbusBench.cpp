// SPDX-License-Identifier: GPL-3.0-or-later
// The Modbus link over TCP loopback against the simulator's Modbus server, three DINT
// channels in one block (HR0, HR2, HR4):
// - BM_ModbusPollsPerSecond: reads of the three channels back to back, a period of 1 tick
//   that is always due. Goal: at least 1,000 polls a second (a 1 ms period is possible).
// - BM_ModbusJitterAt10ms: a host-timed run at 10 ms through the run engine, paced as the
//   window's worker paces it; how late each read started after its tick. Goal: 99th
//   percentile under 1 ms on an idle machine.

#include "acquisition/RunEngine.h"
#include "common/PlcSimProcess.h"
#include "lib/communicater/Communicater.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>

namespace {

bool LinkToSimulator(PlcSimProcess& sim, benchmark::State& state) {
    if (!sim.Start({"--modbus-tcp", "0", "--set", "D11=1"})) {
        state.SkipWithError(sim.Error().c_str());
        return false;
    }
    CCommunicater::Instance();
    tagSerialInfo info;
    info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    info.nNetPort = sim.ModbusTcpPort();
    const tagModbusInfo modbus;
    CCommunicater::SetInterface(INTERFACE_MODBUS);
    CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
    CCommunicater::SetModbusCfg(&modbus);
    return true;
}

tagOscilloSetting Channels() {
    tagOscilloSetting setting;
    for (const char* name : {"HR0", "HR2", "HR4"}) {
        setting.arrElems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_DINT, 0});
    }
    return setting;
}

void BM_ModbusPollsPerSecond(benchmark::State& state) {
    PlcSimProcess sim;
    if (!LinkToSimulator(sim, state)) {
        return;
    }
    tagOscilloSetting setting = Channels();
    setting.bRun = 1;
    setting.wPeriod = 1; // 0.125 ms: every poll finds a tick due
    CCommunicater::OscilloSetData(CMD_OSCILLO_SET, &setting, EXECUTE_MODE_WAIT,
                                  COMMAND_LEVEL_NORMAL);
    CCommunicater::OscilloSetData(CMD_OSCILLO_RUN, &setting, EXECUTE_MODE_WAIT,
                                  COMMAND_LEVEL_NORMAL);
    tagOscilloData data;
    data.arrTypes = {GCM_DINT, GCM_DINT, GCM_DINT};
    std::size_t samples = 0;
    for (auto _ : state) {
        if (!CCommunicater::OscilloGetData(&data, nullptr, EXECUTE_MODE_WAIT,
                                           COMMAND_LEVEL_NORMAL)) {
            state.SkipWithError(CCommunicater::LastError().c_str());
            break;
        }
        samples += data.arrVals.size();
        data.arrVals.clear();
    }
    state.SetItemsProcessed(std::int64_t(samples));
    state.counters["polls_per_second"] =
        benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
    CCommunicater::Destroy();
}

void BM_ModbusJitterAt10ms(benchmark::State& state) {
    PlcSimProcess sim;
    if (!LinkToSimulator(sim, state)) {
        return;
    }
    for (auto _ : state) {
        tagOscilloSetting setting = Channels();
        CRunEngine engine;
        if (!engine.Begin(setting, 10, false)) {
            state.SkipWithError(CCommunicater::LastError().c_str());
            break;
        }
        for (int i = 0; i < 500;) { // five seconds
            tagOscilloData data;
            data.arrTypes = engine.Types();
            if (!engine.Poll(data)) {
                state.SkipWithError(CCommunicater::LastError().c_str());
                break;
            }
            i += int(data.arrVals.size());
            engine.Pace();
        }
        engine.End(setting);
        const kestrace::modbus::RunTiming t = *engine.HostTiming();
        state.counters["late_p50_ms"] = t.latenessP50Ms;
        state.counters["late_p99_ms"] = t.latenessP99Ms;
        state.counters["late_max_ms"] = t.latenessMaxMs;
        state.counters["ticks_missed"] = double(t.lost);
        state.counters["samples_per_second"] = t.Rate();
    }
    CCommunicater::Destroy();
}

} // namespace

BENCHMARK(BM_ModbusPollsPerSecond)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModbusJitterAt10ms)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
