// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of 7,200,000 points, as CSV and as the state format, in MB/s against
// writing and reading the same bytes with plain buffered I/O in the same run.
// Goals: CSV within 3 times plain I/O, the state format within 1.5 times.
// BM_DataImport: Import Data of a state-format file against the start-up load of the same
// file (goal: within 2 times).
// BM_TrackCsvFile: the CSV file alone, without the window (goals: export >= 500 MB/s, import
// >= 400 MB/s on one core).

#include "BenchDialog.h"
#include "common/ScriptedPrompts.h"
#include "storage/TrackCsvFile.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, so that waiting for the disk counts as well as computing.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Plain buffered writing and reading of as many bytes as the file has.
std::pair<double, double> PlainIo(const QString& path, qint64 bytes) {
    std::vector<char> chunk(64 * 1024, 'x');
    auto t = Clock::now();
    {
        // The inner block closes the file before the clock is read, so handing the last buffered
        // bytes to the system is part of the write time.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        // The last chunk is cut to what is left: 150,000 bytes go out as 65,536, 65,536 and
        // 18,928, after which `left` is negative and the loop ends.
        for (qint64 left = bytes; left > 0; left -= qint64(chunk.size())) {
            out.write(chunk.data(), std::min<qint64>(left, qint64(chunk.size())));
        }
    }
    const double write = Seconds(t);
    t = Clock::now();
    {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        // Both the end of the file (0) and a read error (-1) end the loop.
        while (in.read(chunk.data(), qint64(chunk.size())) > 0) {
        }
    }
    return {write, Seconds(t)};
}

void BM_TrackCsvFile(benchmark::State& state) {
    CTrackStore track;
    // X and Y are rounded to whole numbers, while Z climbs in halves from 0 to 999.5 and starts
    // again every 2,000 points.
    for (std::uint32_t i = 0; i < 7200000; ++i) {
        const double phase = i * 0.001;
        track.Add(tagTrackItem{i, std::round(8000 * std::cos(phase)),
                               std::round(8000 * std::sin(phase)), 0.5 * (i % 2000)});
    }
    std::vector<tagOscilloElem> elems(3);
    elems[0].strName = QStringLiteral("D0");
    elems[1].strName = QStringLiteral("D2");
    elems[2].strName = QStringLiteral("D4");
    // The types follow the values made above: whole numbers for the first two columns, halves for
    // the third.
    elems[0].eDataType = elems[1].eDataType = GCM_DINT;
    elems[2].eDataType = GCM_REAL;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    // Overwritten by each pass, so the counters below report the last pass and not a mean.
    double exportS = 0, importS = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        const bool saved = WriteTrackCsvFile(path, elems, track);
        exportS = Seconds(t);
        std::array<tagCsvChannel, kCsvChannels> channels;
        // A fresh store for each pass, so the size compared below comes from this read alone.
        CTrackStore read;
        t = Clock::now();
        const bool loaded = ReadTrackCsvFile(path, channels, read);
        importS = Seconds(t);
        // Only the number of points is compared, not their values. Returning here leaves the speed
        // counters unset, so a failed pass shows no figures.
        if (!saved || !loaded || read.GetSize() != track.GetSize()) {
            state.SkipWithError("export or import failed");
            return;
        }
    }
    // Megabytes of 1,000,000 bytes, taken from the size of the file and not from the points in
    // memory.
    const double mb = double(QFileInfo(path).size()) / 1e6;
    state.counters["MB"] = mb;
    state.counters["export_MBps"] = mb / exportS;
    state.counters["import_MBps"] = mb / importS;
}

void BM_DataImport(benchmark::State& state) {
    // Declared before the window, and so destroyed after it: the prompts stay in place for as long
    // as the window exists.
    ScriptedPrompts prompts;
    auto dlg = MakeBenchDialog();
    // Redrawing is off only while the points are added; it is on again before anything is timed.
    dlg->Chart().EnableRedraw(false);
    for (std::uint32_t i = 0; i < 7200000; ++i) {
        const double phase = i * 0.001;
        dlg->Track().Add(tagTrackItem{i, std::round(8000 * std::cos(phase)),
                                      std::round(8000 * std::sin(phase)), 0.5 * (i % 2000)});
    }
    dlg->Chart().EnableRedraw(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.data"));
    // Saved once, outside the timing, so import and load read the very same file.
    if (!dlg->SaveState(path)) {
        state.SkipWithError("save failed");
        return;
    }
    // The import handler takes no path, so the file name reaches it as the scripted answer to its
    // prompt.
    prompts.openName = path;
    double importS = 0, loadS = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        dlg->OnBnClickedImport();
        importS = Seconds(t);
        t = Clock::now();
        const int loaded = dlg->LoadState(path);
        loadS = Seconds(t);
        // The window already holds points before the load, so a load that added to them instead of
        // replacing them would fail this count.
        if (!loaded || dlg->Track().GetSize() != 7200000) {
            state.SkipWithError("import or load failed");
            return;
        }
    }
    const double mb = double(QFileInfo(path).size()) / 1e6;
    state.counters["import_MBps"] = mb / importS;
    state.counters["load_MBps"] = mb / loadS;
    // A ratio of times, so lower is better: 3 s of import against 2 s of load gives 1.5, within
    // the goal of 2.
    state.counters["import_to_load"] = importS / loadS;
}

// `csv` picks the file name and the pair of calls; the points and the plain I/O reference are made
// the same way for both formats.
void BM_Exchange(benchmark::State& state, bool csv) {
    ScriptedPrompts prompts; // progress without windows
    auto dlg = MakeBenchDialog();
    // Z has halves, so the third channel is set to a real type before the points are exported.
    dlg->Channels()[2].eDataType = GCM_REAL;
    dlg->Chart().EnableRedraw(false);
    for (std::uint32_t i = 0; i < 7200000; ++i) {
        const double phase = i * 0.001;
        const double x = std::round(8000 * std::cos(phase));
        const double y = std::round(8000 * std::sin(phase));
        const double z = 0.5 * (i % 2000);
        dlg->Track().Add(tagTrackItem{i, x, y, z});
    }
    dlg->Chart().EnableRedraw(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(csv ? QStringLiteral("t.csv") : QStringLiteral("t.data"));
    double exportS = 0, importS = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        const int saved = csv ? dlg->ExportCsv(path) : dlg->SaveState(path);
        exportS = Seconds(t);
        t = Clock::now();
        const int loaded = csv ? dlg->ImportCsv(path) : dlg->LoadState(path);
        importS = Seconds(t);
        // Export and import results count as failed when zero; the point count also catches an
        // import that stops early or adds to the points already there.
        if (!saved || !loaded || dlg->Track().GetSize() != 7200000) {
            state.SkipWithError("export or import failed");
            return;
        }
    }
    // Taken after the loop, when the file exists, so the plain pass moves exactly as many bytes.
    // Its own file lies in the same directory, and so on the same disk.
    const qint64 bytes = QFileInfo(path).size();
    const auto [plainWrite, plainRead] = PlainIo(dir.filePath(QStringLiteral("plain")), bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["export_MBps"] = double(bytes) / 1e6 / exportS;
    state.counters["import_MBps"] = double(bytes) / 1e6 / importS;
    // Both times are for the same number of bytes: 0.9 s against 0.3 s of plain writing gives 3,
    // just at the CSV goal.
    state.counters["export_ratio"] = exportS / plainWrite;
    state.counters["import_ratio"] = importS / plainRead;
}

} // namespace

// With the number of iterations fixed, the library makes no trial runs to find one, so the costly
// filling of 7,200,000 points is not repeated for them.
BENCHMARK(BM_DataImport)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackCsvFile)->Iterations(3)->Unit(benchmark::kSecond);
// The second argument becomes the suffix of the benchmark's name, the third is passed as `csv`.
BENCHMARK_CAPTURE(BM_Exchange, csv, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Exchange, state_file, false)->Iterations(1)->Unit(benchmark::kSecond);
