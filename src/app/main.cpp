// Kestrace: draws the motion of a PLC-driven machine as a track.

#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrace"));

    // The main dialog arrives with its own change; until then an empty window stands in.
    QDialog window;
    window.setWindowTitle(QStringLiteral("Kestrace"));
    window.resize(1220, 690);
    window.show();
    return app.exec();
}
