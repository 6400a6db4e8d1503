// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark main for benchmarks that need a QApplication (offscreen unless told).

#include "ui/resources/Language.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A home of its own: the windows made here load, journal and save in their documents
    // folder, never the one of the person running the benchmarks.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    SetUiLanguage(LANGID_ENGLISH);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
