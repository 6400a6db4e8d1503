// SPDX-License-Identifier: GPL-3.0-or-later
// A main window sampling from a simulator until it is killed: prints the number of track
// points every 50 ms, so that the test killing it knows what had been recorded when.
// Usage: recording_child TCP-PORT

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
    dlg.m_nInterface = INTERFACE_ETHERNET;
    dlg.m_serialInfo.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    dlg.m_serialInfo.nNetPort = std::atoi(argv[1]);
    CCommunicater::SetInterface(dlg.m_nInterface);
    CCommunicater::SetCommunicatCPPCfg(&dlg.m_serialInfo, &dlg);
    dlg.OnBnClickedRun();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("%zu\n", dlg.m_arrTrack.GetSize());
        std::fflush(stdout);
    });
    report.start(50);
    return app.exec();
}
