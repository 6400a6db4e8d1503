// kestrace-cli: record, convert, describe track files and list the serial ports, without a
// window, and the circle test of a track. Exit codes: 0 done, 1 usage, 2 link failure, 3 file
// error, 4 no circle in the chosen part.

#include "CircleSummary.h"
#include "CliOptions.h"
#include "Recorder.h"
#include "TrackSummary.h"
#include "lib/communicater/SerialPortMap.h"
#include "storage/TrackFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

enum ExitCode { EXIT_DONE = 0, EXIT_USAGE = 1, EXIT_LINK = 2, EXIT_FILE = 3, EXIT_NO_CIRCLE = 4 };

const char kUsage[] =
    "Usage: kestrace-cli COMMAND ...\n"
    "\n"
    "  record --link LINK [--channels D0,D1,D2] [--types INT,INT,INT] [--period MS]\n"
    "         (--duration S | --points N) --out FILE.csv|FILE.data\n"
    "      samples three channels as the window's Run does and writes the track; Ctrl-C\n"
    "      stops early and still writes it. LINK is serial:COMn[@RATE[,8N1]],\n"
    "      tcp:HOST[:PORT] (port 9016 by default) or usb:USBn.\n"
    "  convert IN OUT\n"
    "      a track from .data to .csv or back, as Export Data writes it (a name ending in\n"
    "      \"data\" is the state format, any other CSV).\n"
    "  info [--json] FILE\n"
    "      channels, points, index range and gaps, bounds per axis, duration.\n"
    "  ports\n"
    "      the serial ports (COMn) and USB devices (USBn) with their device paths.\n"
    "  circle [--plane XY] [--from I] [--to J] [--nominal R] [--json] FILE\n"
    "      the circle test of the track in a plane (XY, XZ, YX, YZ, ZX, ZY), on the samples\n"
    "      with index I to J: least-squares center and radius, circular deviation G, radial\n"
    "      deviations F max and F min against R (the fitted radius by default), direction,\n"
    "      reversal spikes at 0, 90, 180 and 270 degrees.\n"
    "\n"
    "  --help, --version\n"
    "\n"
    "Exit codes: 0 done, 1 usage, 2 link failure, 3 file error, 4 no circle.\n";

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

int Fail(int code, const QString& text) {
    std::fprintf(stderr, "kestrace-cli: %s\n", text.toLocal8Bit().constData());
    return code;
}

int Usage(const QString& text) {
    std::fprintf(stderr, "kestrace-cli: %s\n\n%s", text.toLocal8Bit().constData(), kUsage);
    return EXIT_USAGE;
}

int Save(const QString& path, tagTrackFile& file) {
    QString error;
    if (!SaveTrackFile(path, file, error)) {
        return Fail(EXIT_FILE, path + QStringLiteral(": ") + error);
    }
    return EXIT_DONE;
}

int Record(const QStringList& args) {
    QString error;
    const auto options = ParseRecordOptions(args, error);
    if (!options) {
        return Usage(error);
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    RecordProgress progress;
    if (terminal) {
        progress = [](std::size_t points, double seconds) {
            std::fprintf(stderr, "\r%zu points  %.0f/s  %.1f s   ", points,
                         seconds > 0 ? double(points) / seconds : 0.0, seconds);
        };
    }
    CCommunicater::Instance();
    tagTrackFile file;
    std::string failure;
    const EnumRecordResult result = RecordRun(*options, file, g_stop, progress, failure);
    CCommunicater::Destroy();
    if (terminal) {
        std::fputc('\n', stderr);
    }
    if (result == EnumRecordResult::NotStarted) {
        return Fail(EXIT_LINK, QStringLiteral("link failure, nothing recorded: ") +
                                   QString::fromStdString(failure));
    }
    const int saved = Save(options->strOut, file);
    if (result == EnumRecordResult::LinkFailed) {
        return Fail(EXIT_LINK,
                    QStringLiteral("link failure: ") + QString::fromStdString(failure) +
                        QStringLiteral(" (%1 points written)").arg(file.track.GetSize()));
    }
    return saved;
}

int Convert(const QStringList& args) {
    if (args.size() != 2) {
        return Usage(QStringLiteral("convert takes IN and OUT"));
    }
    tagTrackFile file;
    QString error;
    if (!LoadTrackFile(args[0], file, error)) {
        return Fail(EXIT_FILE, args[0] + QStringLiteral(": ") + error);
    }
    return Save(args[1], file);
}

int Info(QStringList args) {
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.size() != 1) {
        return Usage(QStringLiteral("info takes one FILE"));
    }
    tagTrackFile file;
    QString error;
    if (!LoadTrackFile(args[0], file, error)) {
        return Fail(
            EXIT_FILE,
            args[0] + QStringLiteral(": ") + error +
                QStringLiteral(" (%1 points could be read before that)").arg(file.track.GetSize()));
    }
    const tagTrackSummary summary = SummarizeTrack(file);
    const QString text = json ? SummaryJson(file, summary) : SummaryText(file, summary);
    std::fputs(text.toUtf8().constData(), stdout);
    return EXIT_DONE;
}

int Ports(const QStringList& args) {
    if (!args.isEmpty()) {
        return Usage(QStringLiteral("ports takes no arguments"));
    }
    for (const tagPortEntry& port : CSerialPortMap::List()) {
        QString line = port.strName + QLatin1Char('\t') + port.strPath;
        if (!port.strDescription.isEmpty()) {
            line += QLatin1Char('\t') + port.strDescription;
        }
        std::printf("%s\n", line.toLocal8Bit().constData());
    }
    return EXIT_DONE;
}

int Circle(const QStringList& args) {
    QString error;
    const auto options = ParseCircleOptions(args, error);
    if (!options) {
        return Usage(error);
    }
    tagTrackFile file;
    if (!LoadTrackFile(options->strFile, file, error)) {
        return Fail(EXIT_FILE, options->strFile + QStringLiteral(": ") + error);
    }
    kestrace::analysis::PathSelection selection;
    selection.nPlane = options->nPlane;
    selection.dwFrom = options->dwFrom;
    selection.dwTo = options->dwTo;
    const auto circle = RunCircleTest(file.track, selection, options->dNominal);
    const QString text =
        options->bJson ? CircleJson(circle, options->nPlane) : CircleText(circle, options->nPlane);
    std::fputs(text.toUtf8().constData(), stdout);
    return circle.bValid ? EXIT_DONE : EXIT_NO_CIRCLE;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything else, so that an early Ctrl-C still ends a record cleanly; the other
    // commands keep the default (Ctrl-C ends them).
    if (argc > 1 && std::strcmp(argv[1], "record") == 0) {
        std::signal(SIGINT, &OnStopSignal);
        std::signal(SIGTERM, &OnStopSignal);
    }
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        return Usage(QStringLiteral("no command"));
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return EXIT_DONE;
    }
    if (command == QLatin1String("--version")) {
        std::printf("kestrace-cli %s\n", KESTRACE_VERSION);
        return EXIT_DONE;
    }
    if (command == QLatin1String("record")) {
        return Record(args);
    }
    if (command == QLatin1String("convert")) {
        return Convert(args);
    }
    if (command == QLatin1String("info")) {
        return Info(args);
    }
    if (command == QLatin1String("ports")) {
        return Ports(args);
    }
    if (command == QLatin1String("circle")) {
        return Circle(args);
    }
    return Usage(QStringLiteral("unknown command: ") + command);
}
