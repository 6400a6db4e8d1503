// The journal's cost per decoded buffer at the fastest rate (1 ms, three channels: about 32
// samples per poll), as a ratio to decoding the same buffer without it. The writer thread
// writes each record and syncs once a second meanwhile.
// Goal: under 0.1 (10 % extra).

#include "storage/JournalFormat.h"
#include "storage/JournalWriter.h"
#include "ui/KestraceDlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSamplesPerBuffer = 32;
constexpr int kBuffers = 20000;

// Seconds to hand over and decode kBuffers buffers; only the decoding is timed.
double DecodeSeconds(CKestraceDlg& dlg, std::uint32_t& index) {
    double total = 0;
    for (int b = 0; b < kBuffers; ++b) {
        auto& vals = dlg.m_handover.ReceiveBuffer()->arrVals;
        for (int i = 0; i < kSamplesPerBuffer; ++i, ++index) {
            const double phase = index * 0.001;
            vals.push_back(tagOscilloVal{index,
                                         {std::uint32_t(std::int32_t(8000 * std::cos(phase))),
                                          std::uint32_t(std::int32_t(8000 * std::sin(phase))),
                                          std::uint32_t(index % 2000)}});
        }
        dlg.m_handover.HandOver();
        const auto t = Clock::now();
        dlg.DecodeReadyBuffer();
        total += std::chrono::duration<double>(Clock::now() - t).count();
    }
    return total;
}

// The journal's own work for one buffer on the window's thread: building the record and
// queueing it, while the writer thread writes and syncs.
double JournalSeconds(const std::string& path, std::uint32_t& index) {
    kestrace::journal::JournalWriter writer;
    writer.Create(path, kestrace::journal::EncodeHeader());
    std::vector<std::uint8_t> record;
    double total = 0;
    for (int b = 0; b < kBuffers; ++b) {
        const auto t = Clock::now();
        kestrace::journal::BeginRecord(record, kestrace::journal::RecordType::Points,
                                       kSamplesPerBuffer);
        for (int i = 0; i < kSamplesPerBuffer; ++i, ++index) {
            kestrace::journal::AppendPoint(record, tagTrackItem{index, index * 0.5, -1.0, 2.0});
        }
        kestrace::journal::FinishRecord(record);
        writer.Append(std::move(record));
        record = {};
        total += std::chrono::duration<double>(Clock::now() - t).count();
    }
    writer.Close();
    return total;
}

void BM_JournalPerBuffer(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    auto dlg = std::make_unique<CKestraceDlg>();
    dlg->show();
    QApplication::processEvents();
    dlg->m_handover.Restart({GCM_INT, GCM_INT, GCM_INT});
    std::uint32_t index = 0;
    double plain = 0, journaled = 0, journal = 0;
    for (auto _ : state) {
        // The journal is open from the start; closed, the same decoding is the baseline.
        dlg->StartJournal();
        journaled = DecodeSeconds(*dlg, index);
        dlg->CloseJournal();
        plain = (DecodeSeconds(*dlg, index) + DecodeSeconds(*dlg, index)) / 2;
        journal =
            JournalSeconds(home.filePath(QStringLiteral("bench.journal")).toStdString(), index);
    }
    state.counters["decode_us_per_buffer"] = plain * 1e6 / kBuffers;
    state.counters["decode_journaled_us_per_buffer"] = journaled * 1e6 / kBuffers;
    state.counters["journal_us_per_buffer"] = journal * 1e6 / kBuffers;
    state.counters["ratio"] = journal / plain;
}

} // namespace

BENCHMARK(BM_JournalPerBuffer)->Iterations(1)->Unit(benchmark::kSecond);
