// SPDX-License-Identifier: GPL-3.0-or-later
// A main window sampling from a simulator until it is killed: prints the number of track
// points every 50 ms, so that the test killing it knows what had been recorded when.
// Usage: recording_child TCP-PORT

#include "common/DialogAccess.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recording_child TCP-PORT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    SetUiLanguage(LANGID_ENGLISH);
    CCommunicater::Instance();
    CKestraceDlg dlg;
    dlg.show();
    QApplication::processEvents(); // the deferred load
    LinkToLocalTcp(dlg, std::atoi(argv[1]));
    dlg.OnBnClickedRun();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("%zu\n", dlg.Track().GetSize());
        std::fflush(stdout);
    });
    report.start(50);
    return app.exec();
}
