// SPDX-License-Identifier: GPL-3.0-or-later
// Memory per point with 7,200,000 points loaded (peak resident memory above an empty start),
// decoding throughput (buffers of 1,000 samples into the track, past the trimming point) and
// the state file's save and load of 7,200,000 points against plain buffered file I/O of the
// same bytes and against appending the same points from memory.
// Goals: at most 64 bytes a point; at least 4,000,000 samples a second on one core; save and
// load within 1.5 times plain I/O; load within 2 times appending.

#include "BenchDialog.h"
#include "lib/support/BlockMemory.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<CKestraceDlg> MakeDialog() {
    auto dlg = MakeBenchDialog();
    dlg->Handover().Restart({GCM_INT, GCM_INT, GCM_INT});
    return dlg;
}

constexpr std::uint32_t kLongTrack = 7200000;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return 0;
}

void BM_MemoryPerPoint(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plexaro/Track.data"));
    {
        auto writer = MakeDialog();
        for (std::uint32_t i = 0; i < kLongTrack; ++i) {
            const double v = std::sin(i * 1e-3) * 8000;
            writer->Track().Add(tagTrackItem{i, v, -v, 0.5 * v});
        }
        writer->SaveState(path);
    } // its memory goes back to the system (blocks of megabytes are mapped apart)
    ReleaseKeptBlockMemory(); // rather than kept for the next blocks
    for (auto _ : state) {
        auto dlg = MakeDialog();
        const double empty = StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
        dlg->LoadState(path);
        dlg->Chart().OffscreenImage(); // drawn once, as the window shows it
        const double peak = StatusKb("VmHWM");
        state.counters["points"] = double(dlg->Track().GetSize());
        state.counters["bytes_per_point"] = (peak - empty) * 1024.0 / double(kLongTrack);
    }
}

void BM_DecodeReadyBuffer(benchmark::State& state) {
    auto dlg = MakeDialog();
    std::uint32_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto& vals = dlg->Handover().ReceiveBuffer()->arrVals;
        for (int i = 0; i < 1000; ++i, ++index) {
            const double phase = index * 0.001;
            vals.push_back(tagOscilloVal{index,
                                         {std::uint32_t(std::int32_t(8000 * std::cos(phase))),
                                          std::uint32_t(std::int32_t(8000 * std::sin(phase))),
                                          std::uint32_t(index % 2000)}});
        }
        dlg->Handover().HandOver();
        state.ResumeTiming();
        dlg->DecodeReadyBuffer();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["track_points"] = double(dlg->Track().GetSize());
}

void BM_StateFile(benchmark::State& state) {
    auto dlg = MakeDialog();
    dlg->Chart().EnableRedraw(false);
    for (std::uint32_t i = 0; i < kLongTrack; ++i) {
        const double v = i * 0.5;
        dlg->Track().Add(tagTrackItem{i, v, -v, v});
    }
    dlg->Chart().EnableRedraw(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plexaro/Track.data"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024); // blocks come from and go back to the heap
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    double save = 0, load = 0, plainWrite = 0, syncedWrite = 0, plainRead = 0, append = 0;
    for (auto _ : state) {
        // Appending the same points from memory, as loading does once it has read them. Both
        // are timed at their best of two on memory kept by the allocator, so that neither pays
        // for touching fresh pages (a cost of the system, not of the code) and the other not.
        CTrackStore copy;
        dlg->Track().ForEach([&](const tagTrackItem& item) { copy.Add(item); });
        append = 1e9;
        for (int round = 0; round < 2; ++round) {
            dlg->ClearTrack();
            const auto t0 = Clock::now();
            copy.ForEach([&](const tagTrackItem& item) { dlg->Track().Add(item); });
            append = std::min(append, Seconds(t0));
        }

        auto t = Clock::now();
        dlg->SaveState(path);
        save = Seconds(t);

        const qint64 size = QFile(path).size();
        std::vector<char> chunk(64 * 1024, 'x');
        t = Clock::now();
        {
            QFile out(plain);
            out.open(QIODevice::WriteOnly);
            for (qint64 done = 0; done < size; done += qint64(chunk.size())) {
                out.write(chunk.data(), std::min<qint64>(qint64(chunk.size()), size - done));
            }
        }
        plainWrite = Seconds(t);
        // The same bytes written and put on the disk, as a save must (its goal: within 1.5
        // times this).
        t = Clock::now();
        {
            QFile out(plain);
            out.open(QIODevice::WriteOnly);
            for (qint64 done = 0; done < size; done += qint64(chunk.size())) {
                out.write(chunk.data(), std::min<qint64>(qint64(chunk.size()), size - done));
            }
            out.flush();
            ::fdatasync(out.handle());
        }
        syncedWrite = Seconds(t);

        load = 1e9;
        for (int round = 0; round < 2; ++round) {
            t = Clock::now();
            dlg->LoadState(path);
            load = std::min(load, Seconds(t));
        }

        t = Clock::now();
        {
            QFile in(plain);
            in.open(QIODevice::ReadOnly);
            while (in.read(chunk.data(), qint64(chunk.size())) > 0) {
            }
        }
        plainRead = Seconds(t);
    }
    state.counters["save_s"] = save;
    state.counters["load_s"] = load;
    state.counters["save_ratio"] = save / plainWrite;
    state.counters["save_to_synced_write"] = save / syncedWrite;
    state.counters["load_ratio"] = load / plainRead;
    state.counters["append_s"] = append;
    state.counters["load_to_append"] = load / append;
}

} // namespace

BENCHMARK(BM_MemoryPerPoint)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DecodeReadyBuffer)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateFile)->Iterations(1)->Unit(benchmark::kSecond);
