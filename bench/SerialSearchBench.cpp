// SPDX-License-Identifier: GPL-3.0-or-later
// The communication dialog's serial-format search over all 49 rows against a silent PLC: its
// duration against the sum of the rows' waits, which is all the search itself must cost.
// Goal: at most 1.2 times that sum (no hidden extra waits).

#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "link/CommSettingRules.h"
#include "ui/CommSettingDlg.h"
#include "ui/resources/Language.h"
#include "ui/resources/Resource.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void BM_SilentSearch(benchmark::State& state) {
    QTemporaryDir devices;
    ::setenv("KESTRACE_DEVICE_DIR", devices.path().toLocal8Bit().constData(), 1);
    PlcSimProcess sim;
    if (!sim.Start(
            {"--device-dir", devices.path().toStdString(), "--serial", "COM2", "--silent"})) {
        state.SkipWithError(sim.Error().c_str());
        return;
    }
    CCommunicater::Instance();
    ScriptedPrompts prompts; // answers message 149
    tagSerialInfo info;
    info.nComPort = 2;
    int linkType = INTERFACE_SERIAL;
    double implied = 0;
    for (const tagSearchRow& row : BaudSearchTable(info)) {
        implied += row.nWaitMs / 1000.0;
    }
    double seconds = 0;
    for (auto _ : state) {
        CCommSettingDlg dialog(&info, &linkType);
        dialog.show();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        dialog.Item<QPushButton>(IDC_TEST)->click();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    CCommunicater::Destroy();
    state.counters["search_s"] = seconds;
    state.counters["waits_s"] = implied;
    state.counters["ratio"] = seconds / implied;
}

} // namespace

BENCHMARK(BM_SilentSearch)->Iterations(1)->Unit(benchmark::kSecond);
