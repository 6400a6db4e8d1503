// Kestrace: draws the motion of a PLC-driven machine as a track.

#include "KestraceApp.h"
#include "lib/support/LogFile.h"

#include <QApplication>
#include <QStringList>
#include <csignal>

int main(int argc, char* argv[]) {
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
