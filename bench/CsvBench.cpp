// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a track-sized CSV file: rows of an index and three values.

#include "lib/support/CsvDataManager.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

CCsvList MakeRows(int count) {
    CCsvList rows;
    // The extra slot is for the heading row, so filling the list never reallocates.
    rows.reserve(std::size_t(count) + 1);
    rows.push_back(tagCsvData{{"Index", "D0:INT", "D1:INT", "D2:REAL"}});
    for (int i = 0; i < count; ++i) {
        // For i = 2 the row reads 2, -4994, -2, 0.500000, so signs and decimals are part of the
        // text.
        rows.push_back(tagCsvData{{QString::number(i), QString::number(i * 3 - 5000),
                                   QString::number(-i), QString::asprintf("%f", i * 0.25)}});
    }
    return rows;
}

void BM_CsvSave(benchmark::State& state) {
    // Built before the loop, so only the saving is timed.
    const CCsvList rows = MakeRows(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CCsvDataManager::SaveData(rows, path));
    }
    // Counts data rows only; the heading row is left out.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CsvLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    CCsvDataManager::SaveData(MakeRows(int(state.range(0))), path);
    for (auto _ : state) {
        // A new list for each pass, so no pass starts with rows or capacity from the one before.
        // Freeing it falls inside the timed loop.
        CCsvList rows;
        benchmark::DoNotOptimize(CCsvDataManager::LoadData(rows, path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CsvSave)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvLoad)->Arg(100000)->Unit(benchmark::kMillisecond);
