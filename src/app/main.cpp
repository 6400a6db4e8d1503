// SPDX-License-Identifier: GPL-3.0-or-later
// Kestrace: draws the motion of a PLC-driven machine as a track.

#include "KestraceApp.h"
#include "lib/support/LogFile.h"

#include <QApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Answered before any window: they work without a display. Any other command line keeps
    // the start-up's language rule.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Usage: kestrace [LANGUAGE]\n"
                    "  Draws the motion of a PLC-driven machine as a track.\n"
                    "  LANGUAGE: 0 Simplified Chinese, 1 English (else the saved choice or the\n"
                    "  system's language).\n"
                    "  kestrace-cli records, converts and describes tracks without a window.\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kestrace %s\n", KESTRACE_VERSION);
        return 0;
    }
    // A file-size limit makes a write fail (EFBIG) instead of ending the program mid-run.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrace"));
    CLogFile::Install(CLogFile::DefaultPath());
    // The command line after the program name: an optional language code.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    CKestraceApp kestrace(args.join(QLatin1Char(' ')));
    return kestrace.InitInstance();
}
