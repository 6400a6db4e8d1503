// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's cost per decoded buffer at the fastest rate (1 ms, three channels: about 32
// samples per poll), as a ratio to decoding the same buffer without it. The writer thread
// writes each record and syncs once a second meanwhile.
// Goal: under 0.1 (10 % extra).
// And the recovery of a journal of 10,000,000 points at start-up: the peak memory it takes
// beyond an empty start, against the memory of the track it leaves (the limit keeps 7.2 M at
// most). Goal: the peak no more than the track's own memory and a little; reading the journal
// whole took 848 MB.

#include "BenchDialog.h"
#include "storage/JournalFormat.h"
#include "storage/JournalWriter.h"
#include "ui/main/KestraceDlg.h"

#include "platform/win/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSamplesPerBuffer = 32;
constexpr int kBuffers = 20000;

// Seconds to hand over and decode kBuffers buffers; only the decoding is timed.
double DecodeSeconds(CKestraceDlg& dlg, std::uint32_t& index) {
    double total = 0;
    for (int b = 0; b < kBuffers; ++b) {
        auto& vals = dlg.Handover().ReceiveBuffer()->arrVals;
        for (int i = 0; i < kSamplesPerBuffer; ++i, ++index) {
            const double phase = index * 0.001;
            vals.push_back(tagOscilloVal{index,
                                         {std::uint32_t(std::int32_t(8000 * std::cos(phase))),
                                          std::uint32_t(std::int32_t(8000 * std::sin(phase))),
                                          std::uint32_t(index % 2000)}});
        }
        dlg.Handover().HandOver();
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
    auto dlg = MakeBenchDialog();
    dlg->Handover().Restart({GCM_INT, GCM_INT, GCM_INT});
    std::uint32_t index = 0;
    double plain = 0, journaled = 0, journal = 0;
    for (auto _ : state) {
        // The journal is open from the start; closed, the same decoding is the baseline.
        dlg->BeginRunRecords(20.0);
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

// The kernel's peak resident size of this process, in bytes; reset by ResetPeak.
double PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct SilentPrompts : CPrompts {
    SilentPrompts() { SetPrompts(this); }
    ~SilentPrompts() override { SetPrompts(nullptr); }
    int MessageBox(QWidget*, const QString&, const QString&, EnumMessageButtons,
                   const QString&) override {
        return IDOK;
    }
};

void BM_RecoverLargeJournal(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    SilentPrompts prompts;
    constexpr std::uint32_t kPoints = 10000000;
    constexpr std::uint32_t kPerRecord = 32;
    double peak = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        QDir().mkpath(QFileInfo(CKestraceDlg::JournalPath()).path());
        QFile::remove(CKestraceDlg::StateFilePath());
        {
            std::ofstream out(QFile::encodeName(CKestraceDlg::JournalPath()).toStdString(),
                              std::ios::binary);
            auto put = [&](const std::vector<std::uint8_t>& bytes) {
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          std::streamsize(bytes.size()));
            };
            put(kestrace::journal::EncodeHeader());
            put(kestrace::journal::BaseRecord({}));
            std::vector<std::uint8_t> record;
            for (std::uint32_t i = 0; i < kPoints; i += kPerRecord) {
                kestrace::journal::BeginRecord(record, kestrace::journal::RecordType::Points,
                                               kPerRecord);
                for (std::uint32_t k = i; k < i + kPerRecord; ++k) {
                    kestrace::journal::AppendPoint(record, tagTrackItem{k, k * 0.5, -1.0, 2.0});
                }
                kestrace::journal::FinishRecord(record);
                put(record);
            }
        }
        ResetPeak();
        const double before = PeakBytes();
        auto dlg = std::make_unique<CKestraceDlg>();
        dlg->show();
        QApplication::processEvents(); // the start-up load and the recovery
        peak = PeakBytes() - before;
        kept = dlg->Track().GetSize();
        dlg.reset();
    }
    const double journalBytes = double(QFileInfo(CKestraceDlg::StateFilePath()).size());
    state.counters["journal_points"] = kPoints;
    state.counters["track_points"] = double(kept);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_bytes_per_kept_point"] = kept ? peak / double(kept) : 0;
    state.counters["state_file_MB"] = journalBytes / 1e6;
}

// A crafted journal: every 9 bytes a frame that claims a long record of points and has a
// wrong CRC. Reading it must stay linear in its size: the seconds per MiB at 2 and 8 MiB, and
// their ratio (goal: under 2; it was about 4 per doubling, two hours for 32 MiB), and the
// same frames between intact records every 100 bytes.
double ReadCraftedSeconds(std::size_t bytes, bool interleaved) {
    std::vector<std::uint8_t> data = kestrace::journal::EncodeHeader();
    const std::uint32_t length = 1 + 28 * 36000; // about 1 MiB of points
    const std::vector<std::uint8_t> intact = kestrace::journal::ClearRecord();
    while (data.size() < bytes) {
        const std::size_t at = data.size();
        data.resize(at + 9);
        std::memcpy(data.data() + at, &length, 4);
        data[at + 8] = 1; // points
        if (interleaved && at % 100 < 9) {
            data.insert(data.end(), intact.begin(), intact.end());
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    std::size_t offset = 0;
    kestrace::journal::CReader reader([&](std::uint8_t* buffer, std::size_t n) {
        const std::size_t k = std::min(n, data.size() - offset);
        std::memcpy(buffer, data.data() + offset, k);
        offset += k;
        return k;
    });
    reader.ReadHeader();
    kestrace::journal::RecordType type;
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
    while (reader.Next(type, payload, size)) {
    }
    benchmark::DoNotOptimize(reader.DamagedBytes());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_CraftedJournalSlope(benchmark::State& state) {
    double small = 0.0;
    double large = 0.0;
    double smallMixed = 0.0;
    double largeMixed = 0.0;
    for (auto _ : state) {
        small = ReadCraftedSeconds(std::size_t(2) << 20, false);
        large = ReadCraftedSeconds(std::size_t(8) << 20, false);
        smallMixed = ReadCraftedSeconds(std::size_t(2) << 20, true);
        largeMixed = ReadCraftedSeconds(std::size_t(8) << 20, true);
    }
    state.counters["s_per_MiB_at_2MiB"] = small / 2.0;
    state.counters["s_per_MiB_at_8MiB"] = large / 8.0;
    state.counters["slope_ratio"] = (large / 8.0) / (small / 2.0);
    state.counters["mixed_s_per_MiB_at_8MiB"] = largeMixed / 8.0;
    state.counters["mixed_slope_ratio"] = (largeMixed / 8.0) / (smallMixed / 2.0);
}

BENCHMARK(BM_RecoverLargeJournal)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CraftedJournalSlope)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_JournalPerBuffer)->Iterations(1)->Unit(benchmark::kSecond);
