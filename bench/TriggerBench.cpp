// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger's cost a sample against decoding it: 1 ms samples of three channels through
// four conditions, none of which fires (the armed case, every sample into the ring), in
// buffers of 50 samples (a poll's worth at 1 ms) and of 1000.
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

// The run's buffers, as the worker hands them over.
std::vector<tagOscilloData> Buffers(const tagOscilloData& all, std::size_t size) {
    std::vector<tagOscilloData> out;
    for (std::size_t at = 0; at < all.arrVals.size(); at += size) {
        tagOscilloData b;
        b.arrTypes = all.arrTypes;
        b.arrVals.assign(all.arrVals.begin() + std::ptrdiff_t(at),
                         all.arrVals.begin() +
                             std::ptrdiff_t(std::min(at + size, all.arrVals.size())));
        out.push_back(std::move(b));
    }
    return out;
}

// Each buffer is decoded into the samples it holds, then (in the second pass) handed to the
// trigger while they are still in the cache, as the window does; the trigger's cost is what
// the second pass takes beyond the first.
void BM_TriggerRatio(benchmark::State& state) {
    const std::vector<tagOscilloData> buffers =
        Buffers(Samples(200000), std::size_t(state.range(0)));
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
    double decode = 0, both = 0;
    std::size_t samples = 0;
    std::vector<tagTrackItem> decoded;
    for (auto _ : state) {
        std::size_t kept = 0;
        auto t0 = Clock::now();
        for (const tagOscilloData& b : buffers) {
            decoded.clear();
            CRunEngine::Decode(b, [&](const tagTrackItem& item) { decoded.push_back(item); });
            kept += decoded.size();
        }
        decode += std::chrono::duration<double>(Clock::now() - t0).count();
        samples += kept;
        CTrigger trigger(settings, 0.001);
        t0 = Clock::now();
        for (const tagOscilloData& b : buffers) {
            decoded.clear();
            CRunEngine::Decode(b, [&](const tagTrackItem& item) { decoded.push_back(item); });
            trigger.FeedMany(decoded.data(), decoded.size(), [&](const tagTrackItem&) { ++kept; });
        }
        both += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["decode_ns"] = 1e9 * decode / double(samples);
    state.counters["trigger_ns"] = 1e9 * (both - decode) / double(samples);
    state.counters["ratio"] = (both - decode) / decode;
}

} // namespace

BENCHMARK(BM_TriggerRatio)->Arg(50)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
