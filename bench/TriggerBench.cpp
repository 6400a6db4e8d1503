// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger's cost a sample against decoding it: 1 ms samples of three channels through
// four conditions, none of which fires (the armed case, every sample into the ring).
// Goal: the trigger within 10 % of the decode (ratio <= 0.1).
#include "acquisition/RunEngine.h"
#include "acquisition/Trigger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

tagOscilloData Samples(std::size_t n) {
    tagOscilloData data;
    data.arrTypes = {GCM_REAL, GCM_REAL, GCM_REAL};
    for (std::size_t i = 0; i < n; ++i) {
        tagOscilloVal v;
        v.dwIndex = std::uint32_t(i);
        for (double value : {1000.0 * std::cos(i * 0.001), 1000.0 * std::sin(i * 0.001), 0.0}) {
            float f = float(value);
            std::uint32_t raw = 0;
            std::memcpy(&raw, &f, sizeof raw);
            v.arrValues.push_back(raw);
        }
        data.arrVals.push_back(v);
    }
    return data;
}

void BM_TriggerRatio(benchmark::State& state) {
    const tagOscilloData data = Samples(200000);
    tagTriggerSettings settings;
    settings.eMode = TRIGGER_NORMAL;
    settings.conditions = {{TRIGGER_X, TRIGGER_RISING, 5000.0},
                           {TRIGGER_Y, TRIGGER_ENTERING, 2000.0, 3000.0},
                           {TRIGGER_Z, TRIGGER_ABOVE, 10.0},
                           {TRIGGER_SPEED, TRIGGER_ABOVE, 1e9}};
    settings.bAll = false;
    settings.dHysteresis = 1.0;
    settings.nPre = 1000;
    settings.nPost = 1000;
    using Clock = std::chrono::steady_clock;
    double decode = 0, triggered = 0;
    for (auto _ : state) {
        std::vector<tagTrackItem> plain;
        plain.reserve(data.arrVals.size());
        auto t0 = Clock::now();
        CRunEngine::Decode(data, [&](const tagTrackItem& item) { plain.push_back(item); });
        decode += std::chrono::duration<double>(Clock::now() - t0).count();
        CTrigger trigger(settings, 0.001);
        std::size_t kept = 0;
        t0 = Clock::now();
        for (const tagTrackItem& item : plain) {
            trigger.Feed(item, [&](const tagTrackItem&) { ++kept; });
        }
        triggered += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["decode_ns"] = 1e9 * decode / double(state.iterations() * data.arrVals.size());
    state.counters["trigger_ns"] =
        1e9 * triggered / double(state.iterations() * data.arrVals.size());
    state.counters["ratio"] = triggered / decode;
}

} // namespace

BENCHMARK(BM_TriggerRatio)->Iterations(20)->Unit(benchmark::kMillisecond);
