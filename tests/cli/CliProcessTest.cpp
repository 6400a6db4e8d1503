// SPDX-License-Identifier: GPL-3.0-or-later
// kestrace-cli as a script runs it: against the simulator over TCP and a pseudo-terminal, on
// files the window wrote, with bad arguments, stopped by Ctrl-C.

#include "common/DialogFixture.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "common/WaitFor.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/SoftAddrMap.h"
#include "storage/TrackFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the kestrace-cli binary as a child process and judges it as a script would: by exit code,
// standard output, standard error and the files it leaves behind. Each test gets an empty
// temporary directory and, where a device is needed, a simulator that must be started first
// because its port goes into the --link argument. Runs that end by themselves go through Cli(),
// while tests that send a signal hold their own QProcess. Recorded files are then read back with
// LoadTrackFile or by a second CLI command. The exit codes pinned here are 0 success, 1 arguments,
// 2 link, 3 file, 4 no circle, 5 unreadable reference and 6 trigger never met.
struct CliRun {
    // Stays -1 for a child ended by a signal, a value that no test expects, so a crash cannot pass
    // for one of the exit codes.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the child ends or timeoutMs runs out, so it suits only commands that stop on their
// own. A test that must act while the CLI is running starts a QProcess itself.
CliRun Cli(const QStringList& args, int timeoutMs = 30000) {
    QProcess p;
    // The arguments go to the program as a list with no shell between, so a value with spaces such
    // as "X rises 0" arrives as one argument without quoting.
    p.start(QStringLiteral(KESTRACE_CLI), args);
    p.waitForFinished(timeoutMs);
    // exitCode() means something only after a normal exit, hence the check of exitStatus() first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// kestrace-cli built with the file-call fault seam: KESTRACE_FILE_FAULT=N:ERRNO[:P].
CliRun FaultedCli(const QString& fault, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTRACE_FILE_FAULT"), fault);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KESTRACE_CLI_FAULTS), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The file calls the seam counted.
int FileCalls(const CliRun& r) {
    const QRegularExpressionMatch calls =
        QRegularExpression(QStringLiteral("file calls: (\\d+)")).match(r.err);
    return calls.hasMatch() ? calls.captured(1).toInt() : -1;
}

// Gives an empty array for a file that cannot be opened. That lets a test poll a log that does not
// exist yet, but it also makes two absent files compare equal, so check that the files were
// written before comparing their bytes.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Checks that a recording is whole: it loads, it has more than 20 samples, and the indexes run 0,
// 1, 2 and on without a gap. A fatal assertion here leaves only this helper; the calling test is
// marked failed but goes on.
void ExpectConsecutiveRecording(const QString& path, const char* firstChannel) {
    tagTrackFile file;
    tagStorageFault error;
    ASSERT_TRUE(LoadTrackFile(path, file, error)) << error.Describe().toStdString();
    // Without a minimum size an empty track would pass the loop below, having nothing to compare.
    EXPECT_GT(file.track.GetSize(), 20u);
    for (std::size_t i = 0; i < file.track.GetSize(); ++i) {
        // Fatal on purpose: after one missing sample every later index differs too, and a single
        // message is enough.
        ASSERT_EQ(file.track[i].dwIndex, i);
    }
    EXPECT_EQ(file.fields.arrElems[0].strName, QString::fromLatin1(firstChannel));
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Records the simulator at a 2 ms period for `seconds` into `name`, then runs the circle
    // test of it: its JSON in `circle`, the command's output in `r`.
    void RecordCircle(const char* name, const char* seconds, CliRun& r, QJsonObject& circle) {
        r = Cli({QStringLiteral("record"), QStringLiteral("--link"),
                 QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--period"),
                 QStringLiteral("2"), QStringLiteral("--duration"), QLatin1String(seconds),
                 QStringLiteral("--out"), Path(name)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), Path(name)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        circle = QJsonDocument::fromJson(r.out.toUtf8()).object();
    }
    QTemporaryDir dir;
    PlcSimProcess sim;
};

// One simulator offers both links at once, so the two recordings differ in transport and options
// but not in the device behind them.
TEST_F(CliProcess, RecordsOverTcpAndAPseudoTerminal) {
    // Port 0 lets the system pick a free one, which keeps tests that run side by side from
    // colliding. The number is known only after Start, through sim.TcpPort().
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--serial", "COM4", "--device-dir",
                           dir.filePath(QStringLiteral("dev")).toStdString()}))
        << sim.Error();
    // The channels are named out of their usual order so that D1 in first place proves the option
    // was obeyed. The serial run below names none and expects D0 first.
    CliRun r =
        Cli({QStringLiteral("record"), QStringLiteral("--link"),
             QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--channels"),
             QStringLiteral("D1,D0,D2"), QStringLiteral("--duration"), QStringLiteral("2"),
             QStringLiteral("--out"), Path("tcp.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString(); // no progress when not a terminal
    ExpectConsecutiveRecording(Path("tcp.csv"), "D1");

    // The child inherits the environment of this process, so the variable is set here and removed
    // after the two commands that need it. Don't put a fatal assertion in between: it would return
    // early and leave the variable set for later tests in the same process.
    qputenv("KESTRACE_DEVICE_DIR", dir.filePath(QStringLiteral("dev")).toLocal8Bit());
    r = Cli({QStringLiteral("ports")});
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("COM4\t"))) << r.out.toStdString();
    r = Cli({QStringLiteral("record"), QStringLiteral("--link"), QStringLiteral("serial:COM4"),
             QStringLiteral("--duration"), QStringLiteral("2"), QStringLiteral("--out"),
             Path("pty.data")});
    qunsetenv("KESTRACE_DEVICE_DIR");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ExpectConsecutiveRecording(Path("pty.data"), "D0");
}

TEST_F(CliProcess, RecordsOverModbusTcpAndSaysTheRateItKept) {
    // D11=1 puts the simulated machine on a circle, which the radius check at the end relies on.
    ASSERT_TRUE(sim.Start({"--modbus-tcp", "0", "--set", "D11=1"})) << sim.Error();
    // A DINT fills two 16-bit Modbus registers, so the three channels start at HR0, HR2 and HR4.
    // Neighbouring addresses would overlap.
    const CliRun r =
        Cli({QStringLiteral("record"), QStringLiteral("--link"),
             QStringLiteral("modbus-tcp:127.0.0.1:%1").arg(sim.ModbusTcpPort()),
             QStringLiteral("--channels"), QStringLiteral("HR0,HR2,HR4"), QStringLiteral("--types"),
             QStringLiteral("DINT,DINT,DINT"), QStringLiteral("--period"), QStringLiteral("10"),
             QStringLiteral("--duration"), QStringLiteral("1"), QStringLiteral("--out"),
             Path("modbus.data")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The rate is reported on standard error although the run succeeds, unlike the TCP recording
    // above, where that stream has to stay empty.
    EXPECT_TRUE(r.err.contains(QStringLiteral("sampled by the host:"))) << r.err.toStdString();
    tagTrackFile file;
    tagStorageFault error;
    ASSERT_TRUE(LoadTrackFile(Path("modbus.data"), file, error)) << error.Describe().toStdString();
    // One second at 10 ms is about 100 samples. Asking for more than 80 leaves room for polls that
    // a busy host misses.
    EXPECT_GT(file.track.GetSize(), 80u);
    EXPECT_EQ(file.fields.nInterface, INTERFACE_MODBUS); // a link type of its own
    EXPECT_EQ(file.fields.arrElems[0].strName, QStringLiteral("HR0"));
    EXPECT_EQ(file.fields.nPeriod, 10u);
    for (std::size_t i = 0; i < file.track.GetSize(); ++i) {
        // Every sample has to lie on the circle of radius 8000. X and Y taken at clearly different
        // moments, or the two halves of a DINT put together in the wrong order, would give a point
        // off it.
        ASSERT_NEAR(std::hypot(file.track[i].dX, file.track[i].dY), 8000, 2) << i;
    }
}

TEST_F(CliProcess, CtrlCStopsTheRunAndTheFileIsWritten) {
    const std::string requests = Path("requests.log").toStdString();
    ASSERT_TRUE(sim.Start({"--tcp", "0"}, requests)) << sim.Error();
    QProcess p;
    // The 600 seconds are far longer than all the waits in this test together, so the run can end
    // in time only because of the signal.
    p.start(QStringLiteral(KESTRACE_CLI),
            {QStringLiteral("record"), QStringLiteral("--link"),
             QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--duration"),
             QStringLiteral("600"), QStringLiteral("--out"), Path("stopped.data")});
    ASSERT_TRUE(p.waitForStarted());
    // Interrupted once the run has begun (the simulator saw the run command) and has lasted.
    ASSERT_TRUE(
        WaitFor([&] { return Bytes(Path("requests.log")).contains(" command 148,"); }, 20000));
    // Seeing the run command only proves that sampling has begun. The extra second lets the
    // recording gather the more than 20 samples that ExpectConsecutiveRecording asks for.
    QThread::msleep(1000);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    // A recording stopped by the user counts as a success, so a script needs no special case for
    // it.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ExpectConsecutiveRecording(Path("stopped.data"), "D0");
}

TEST_F(CliProcess, LinkAndFileFailuresAndBadArgumentsHaveTheirExitCodes) {
    CliRun r = Cli({QStringLiteral("record"), QStringLiteral("--link"),
                    QStringLiteral("tcp:127.0.0.1:1"), QStringLiteral("--points"),
                    QStringLiteral("5"), QStringLiteral("--out"), Path("none.csv")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Connection refused"))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QStringLiteral("Connection refused")), 1) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("none.csv")));
    EXPECT_FALSE(QFile::exists(Path("none.csv.journal")));
    // A folder as the output: refused before the link is tried, not after the recording.
    r = Cli({QStringLiteral("record"), QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1:1"),
             QStringLiteral("--points"), QStringLiteral("5"), QStringLiteral("--out"), dir.path()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is a folder"))) << r.err.toStdString();

    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("draw")},
                                    QStringList{QStringLiteral("convert"), QStringLiteral("a.csv")},
                                    QStringList{QStringLiteral("record"), QStringLiteral("--link"),
                                                QStringLiteral("tcp:")}}) {
        r = Cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        // One line, with the way to the usage.
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("(see kestrace-cli --help)\n")))
            << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
    // A trigger longer than the track holds: refused with the limit, before the link.
    r = Cli({QStringLiteral("record"), QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1:1"),
             QStringLiteral("--points"), QStringLiteral("5"), QStringLiteral("--trigger"),
             QStringLiteral("X>0"), QStringLiteral("--pre"), QStringLiteral("1000000000"),
             QStringLiteral("--out"), Path("none.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("at most 7200000"))) << r.err.toStdString();
    r = Cli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("record --link LINK")));
    r = Cli({QStringLiteral("info"), Path("missing.data")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("missing.data: open failed: No such file or directory")))
        << r.err.toStdString();
}

// What the window exports, the command line converts to byte for byte, both ways.
TEST_F(CliProcess, ConvertWritesWhatTheWindowExportsAndInfoDescribesIt) {
    ScriptedPrompts prompts;
    {
        auto dlg = MakeStartedDialog();
        dlg->Channels()[1].strName = QStringLiteral("AXIS1");
        dlg->Channels()[1].wObjCode = 17;
        dlg->Channels()[1].eDataType = GCM_DINT;
        dlg->Channels()[2].eDataType = GCM_REAL;
        for (std::uint32_t i : {0u, 1u, 2u, 7u, 8u}) { // a gap of four
            dlg->Track().Add(tagTrackItem{i, i * 1.25, -3.0 * i, 0.1 * i});
        }
        ASSERT_EQ(dlg->ExportCsv(Path("window.csv")), 1);
    }
    {
        auto dlg = MakeStartedDialog();
        ASSERT_EQ(dlg->ImportCsv(Path("window.csv")), 1);
        ASSERT_EQ(dlg->SaveState(Path("window.data")), 1);
    }
    CliRun r = Cli({QStringLiteral("convert"), Path("window.csv"), Path("cli.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("cli.data")), Bytes(Path("window.data")));
    r = Cli({QStringLiteral("convert"), Path("window.data"), Path("cli.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("cli.csv")), Bytes(Path("window.csv")));

    r = Cli({QStringLiteral("info"), Path("cli.data")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("channel X: D0:INT\n"
                                    "channel Y: AXIS1:DINT (object 17)\n"
                                    "channel Z: D2:REAL\n"
                                    "points: 5\n"
                                    "indexes: 0 to 8\n"
                                    "gaps: 1 (largest 4 missing)\n"
                                    "runs: 1\n"
                                    "lost: 4 samples in 1 gaps\n"
                                    "X: 0 to 10\n"
                                    "Y: -24 to 0\n"
                                    "Z: 0 to 0.8\n"
                                    "duration: unknown (no sampling period is known)\n"));
    // The same points recorded at 20 ms.
    {
        tagTrackFile recorded;
        tagStorageFault fault;
        ASSERT_TRUE(LoadTrackFile(Path("cli.data"), recorded, fault));
        recorded.periods = CRunPeriods();
        ASSERT_TRUE(SaveTrackFile(Path("recorded.data"), recorded, fault));
    }
    r = Cli({QStringLiteral("info"), Path("recorded.data")});
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("duration: 0.100 s at 20 ms\n"
                                              "achieved: 5 of 9 ticks, 27.8 samples a second\n")))
        << r.out.toStdString();

    // A state file cut short: a file error, with what could be read.
    QByteArray cut = Bytes(Path("recorded.data"));
    cut.chop(40);
    QFile damaged(Path("cut.data"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(cut);
    damaged.close();
    r = Cli({QStringLiteral("info"), Path("cut.data")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("3 points could be read before that")))
        << r.err.toStdString();
}

// The output is made sure of first, written as the recording goes, never replaced when it is
// a pipe; what the PLC dropped is said.
TEST_F(CliProcess, RecordKeepsItsOutputSafe) {
    const std::string requests = Path("requests.log").toStdString();
    // At the period of 1 ms used below, a buffer of 100 samples holds only a tenth of a second, so
    // the recorder falls behind and loses some. The same simulator and request log serve all the
    // runs of this test.
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--buffer", "100", "--speed", "20"}, requests))
        << sim.Error();
    const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort());
    // Returns the arguments rather than running them, because the last case needs a QProcess it
    // can signal while the others go through Cli().
    auto record = [&](const QString& out, const QString& duration) {
        return QStringList{QStringLiteral("record"),
                           QStringLiteral("--link"),
                           link,
                           QStringLiteral("--period"),
                           QStringLiteral("1"),
                           QStringLiteral("--duration"),
                           duration,
                           QStringLiteral("--out"),
                           out};
    };

    // A folder that does not exist: refused before the PLC is asked for anything.
    CliRun r = Cli(record(Path("missing/x.csv"), QStringLiteral("2")));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No such file or directory"))) << r.err.toStdString();
    // Has to be checked before the next recording, since the log is shared. The space before and
    // the comma after keep 146 from matching inside a longer number.
    EXPECT_FALSE(Bytes(Path("requests.log")).contains(" command 146,"));

    // A PLC that keeps 100 samples, polled too slowly: the loss is counted and said.
    r = Cli(record(Path("lossy.csv"), QStringLiteral("2")));
    // Lost samples are a warning and not a failure, so the exit code stays 0 and the text on
    // standard error carries the news.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // How much is lost depends on timing, so only the form of the message is fixed, not its
    // counts.
    EXPECT_TRUE(
        r.err.contains(QRegularExpression(QStringLiteral("\\d+ samples lost in \\d+ gaps"))))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("lossy.csv.journal")));
    r = Cli({QStringLiteral("info"), Path("lossy.csv")});
    // A loss leaves a jump in the indexes; it does not start them again, so the file is still one
    // run.
    EXPECT_TRUE(r.out.contains(QStringLiteral("runs: 1\n"))) << r.out.toStdString();
    // The loss must be visible in the file itself, not only in the message of the run that
    // suffered it.
    EXPECT_FALSE(r.out.contains(QStringLiteral("lost: 0 samples"))) << r.out.toStdString();

    // A named pipe is written in place.
    ASSERT_EQ(::mkfifo(Path("pipe").toLocal8Bit().constData(), 0600), 0);
    // The reader has to be running before the recorder starts: opening a named pipe for writing
    // normally waits for a reader, and Cli() blocks this thread until the recorder ends.
    QProcess reader;
    reader.start(QStringLiteral("cat"), {Path("pipe")});
    ASSERT_TRUE(reader.waitForStarted());
    r = Cli(record(Path("pipe"), QStringLiteral("1")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // cat ends when the last writer closes the pipe, so its finishing shows that the recorder
    // closed its output.
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_TRUE(reader.readAllStandardOutput().contains("Index,D0:INT,D1:INT,D2:INT"));
    // Writing to a temporary file and renaming it over the target would have left a regular file
    // here in place of the pipe.
    EXPECT_FALSE(QFileInfo(Path("pipe")).isFile());

    // A closed terminal stops the run like Ctrl-C, and the file is written.
    QProcess p;
    p.start(QStringLiteral(KESTRACE_CLI), record(Path("hup.data"), QStringLiteral("600")));
    ASSERT_TRUE(p.waitForStarted());
    // A new QFileInfo is made at each poll because one object caches the size it has read. A
    // journal that is not there yet counts as size 0, so the wait simply goes on.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(Path("hup.data.journal")).size() > 2000; }, 20000));
    ::kill(pid_t(p.processId()), SIGHUP);
    ASSERT_TRUE(p.waitForFinished(10000));
    // Unhandled, SIGHUP would end the process by signal. The code of 0 goes with a file that was
    // finished before leaving, which the load below confirms.
    EXPECT_EQ(p.exitCode(), 0);
    tagTrackFile file;
    tagStorageFault error;
    ASSERT_TRUE(LoadTrackFile(Path("hup.data"), file, error)) << error.Describe().toStdString();
    // Only the number of samples is checked, not that they are consecutive, because the small
    // buffer of this simulator can leave gaps.
    EXPECT_GT(file.track.GetSize(), 20u);
    // The journal is gone once the real file stands, so a journal found next to an output points
    // to a run that did not finish.
    EXPECT_FALSE(QFile::exists(Path("hup.data.journal")));
}

TEST_F(CliProcess, AKilledRecordLeavesAJournalThatConvertReads) {
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "5"})) << sim.Error();
    QProcess p;
    p.start(QStringLiteral(KESTRACE_CLI),
            {QStringLiteral("record"), QStringLiteral("--link"),
             QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--channels"),
             QStringLiteral("D1,D0,D2"), QStringLiteral("--duration"), QStringLiteral("600"),
             QStringLiteral("--out"), Path("killed.csv")});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo(Path("killed.csv.journal")).size() > 3000; }, 20000));
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    // The same command again, as one does after a kill: the first recording is not replaced,
    // and the message says where it is and how to get it.
    const QByteArray first = Bytes(Path("killed.csv.journal"));
    CliRun r = Cli(p.arguments());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(Path("killed.csv.journal"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("kestrace-cli convert"))) << r.err.toStdString();
    EXPECT_EQ(Bytes(Path("killed.csv.journal")), first);
    // A journal set aside under another name is still read as one.
    ASSERT_TRUE(
        QFile::copy(Path("killed.csv.journal"), Path("Track.journal.unrecovered-20261218-101010")));
    r = Cli({QStringLiteral("info"), Path("Track.journal.unrecovered-20261218-101010")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("channel X: D1:INT"))) << r.out.toStdString();
    r = Cli({QStringLiteral("convert"), Path("killed.csv.journal"), Path("killed.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ExpectConsecutiveRecording(Path("killed.csv"), "D1");
    // A journal whose last write was cut short: what is lost is said.
    QByteArray torn = first;
    torn.chop(10);
    QFile tornFile(Path("torn.journal"));
    ASSERT_TRUE(tornFile.open(QIODevice::WriteOnly));
    tornFile.write(torn);
    tornFile.close();
    r = Cli({QStringLiteral("info"), Path("torn.journal")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("points at the journal's end cannot be read")))
        << r.out.toStdString();
    r = Cli({QStringLiteral("convert"), Path("torn.journal"), Path("torn.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("points at the journal's end cannot be read")))
        << r.err.toStdString();
}

// Seconds that come to more samples than the track holds at the period granted: refused once
// the period is known, the PLC's run ended, nothing written; the next record goes as always.
TEST_F(CliProcess, ATriggerLongerThanTheTrackIsRefusedAtThePeriodGranted) {
    ASSERT_TRUE(sim.Start({"--tcp", "0"}, Path("requests.log").toStdString())) << sim.Error();
    const auto record = [&](const QStringList& more) {
        return Cli(QStringList{QStringLiteral("record"), QStringLiteral("--link"),
                               QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()),
                               QStringLiteral("--period"), QStringLiteral("1"),
                               QStringLiteral("--points"), QStringLiteral("50"),
                               QStringLiteral("--out"), Path("long.csv")} +
                   more);
    };
    CliRun r = record({QStringLiteral("--trigger"), QStringLiteral("X>-1e9"),
                       QStringLiteral("--pre"), QStringLiteral("7201s")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("longer than 7200000 samples")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("long.csv")));
    EXPECT_FALSE(QFile::exists(Path("long.csv.journal")));
    // The run was started to learn the period, and stopped: a run, then a stop, no poll.
    const QByteArray requests = Bytes(Path("requests.log"));
    EXPECT_EQ(requests.count(" command 148,"), 2) << requests.constData();
    EXPECT_EQ(requests.count(" command 16,"), 0) << requests.constData();
    EXPECT_TRUE(requests.trimmed().split('\n').last().contains(" command 148,"))
        << requests.constData();
    r = record({});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Every file call of a record failed in turn, once or for good: the recording is written, or
// it is said where it is kept, or how many points are lost; never a promise that is not kept.
TEST_F(CliProcess, ARecordWithAnyFileCallFailingLosesNothingWithoutSayingSo) {
    ASSERT_TRUE(sim.Start({"--tcp", "0"})) << sim.Error();
    const QString out = Path("walk.csv");
    const QString journal = out + QStringLiteral(".journal");
    const auto record = [&](const QString& fault) {
        return FaultedCli(fault, {QStringLiteral("record"), QStringLiteral("--link"),
                                  QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()),
                                  QStringLiteral("--period"), QStringLiteral("1"),
                                  QStringLiteral("--points"), QStringLiteral("300"),
                                  QStringLiteral("--out"), out});
    };
    const auto points = [](const QString& path) {
        tagTrackFile file;
        tagStorageFault fault;
        return LoadTrackFile(path, file, fault) ? file.track.GetSize() : std::size_t(0);
    };
    CliRun r = record(QStringLiteral("0:0"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::size_t recorded = points(out);
    ASSERT_GE(recorded, 300u);
    const int total = FileCalls(r);
    ASSERT_GE(total, 6) << r.err.toStdString();
    const QRegularExpression lost(QStringLiteral("(\\d+) of the (\\d+) points recorded are lost, "
                                                 "(\\d+) are kept in"));
    for (int n = 1; n <= total; ++n) {
        for (const char* mode : {"", ":P"}) {
            SCOPED_TRACE(testing::Message() << "call " << n << mode);
            QFile::remove(out);
            QFile::remove(journal);
            r = record(QStringLiteral("%1:%2%3").arg(n).arg(ENOSPC).arg(QLatin1String(mode)));
            if (r.exitCode == 0) {
                EXPECT_EQ(points(out), recorded);
                EXPECT_FALSE(QFile::exists(journal) &&
                             !r.err.contains(QStringLiteral("remove it")));
                continue;
            }
            ASSERT_EQ(r.exitCode, 3) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device")))
                << r.err.toStdString();
            if (r.err.contains(QStringLiteral("nothing was recorded"))) {
                continue; // refused before the PLC was asked
            }
            const QRegularExpressionMatch m = lost.match(r.err);
            if (r.err.contains(QStringLiteral("the %1 points recorded are lost").arg(recorded))) {
                continue; // all of them, said
            }
            if (m.hasMatch()) {
                EXPECT_EQ(m.captured(2).toULongLong(), recorded);
                EXPECT_GE(points(journal), m.captured(3).toULongLong()) << r.err.toStdString();
            } else {
                ASSERT_TRUE(r.err.contains(QStringLiteral("is kept in ") + journal))
                    << r.err.toStdString();
                EXPECT_EQ(points(journal), recorded);
            }
        }
    }
}

// Every file call of a convert failed in turn, to a CSV long enough for several writes and to
// a state file: the output is as it was, and the points said to be written before the failure
// are those that went out whole, never "read".
TEST_F(CliProcess, AConvertToAFullDiskSaysWhatWasWritten) {
    {
        tagTrackFile file;
        for (std::uint32_t i = 0; i < 150000; ++i) {
            file.track.Add(tagTrackItem{i, 1.0 * i, -1.0 * i, 0.5});
        }
        tagStorageFault fault;
        ASSERT_TRUE(SaveTrackFile(Path("in.data"), file, fault));
    }
    const QRegularExpression written(
        QStringLiteral("\\((\\d+) points were written before that\\)"));
    for (const char* name : {"out.csv", "out.data"}) {
        const QString out = Path(name);
        QFile::remove(out);
        const QStringList args{QStringLiteral("convert"), Path("in.data"), out};
        CliRun r = FaultedCli(QStringLiteral("0:0"), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray whole = Bytes(out);
        const int total = FileCalls(r);
        ASSERT_GE(total, 3) << r.err.toStdString();
        std::vector<qulonglong> counts;
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE(testing::Message() << name << " call " << n);
            QFile::remove(out);
            r = FaultedCli(QStringLiteral("%1:%2").arg(n).arg(ENOSPC), args);
            if (r.exitCode == 0) {
                EXPECT_EQ(Bytes(out), whole); // a call whose failure does not matter
                continue;
            }
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_FALSE(QFile::exists(out));
            EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device")))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("could be read"))) << r.err.toStdString();
            const QRegularExpressionMatch m = written.match(r.err);
            if (m.hasMatch()) {
                counts.push_back(m.captured(1).toULongLong());
            }
        }
        if (std::string(name) == "out.csv") {
            // Three runs of rows at least: the first failure wrote none, each later one more.
            ASSERT_GE(counts.size(), 3u);
            EXPECT_EQ(counts.front(), 0u);
            for (std::size_t k = 1; k < counts.size(); ++k) {
                EXPECT_GE(counts[k], counts[k - 1]);
            }
            EXPECT_LT(counts.back(), 150000u);
        }
    }
}

// "-" is standard output, whatever it is: a file it was redirected to (for root and for
// anyone else), or a pipe. A file size limit is a file error with its cause, not a signal.
TEST_F(CliProcess, StandardOutputAndAFileSizeLimit) {
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    {
        tagTrackFile file;
        for (std::uint32_t i = 0; i < 1000; ++i) {
            file.track.Add(tagTrackItem{i, 1.0 * i, -1.0 * i, 0.0});
        }
        tagStorageFault fault;
        ASSERT_TRUE(SaveTrackFile(Path("a.data"), file, fault));
        ASSERT_TRUE(SaveTrackFile(Path("a.csv"), file, fault));
        ASSERT_EQ(::chmod(Path("a.data").toLocal8Bit().constData(), 0644), 0);
    }
    const QByteArray expected = Bytes(Path("a.csv"));
    const auto convert = [&](const QString& outFile, uid_t uid) {
        QProcess p;
        if (!outFile.isEmpty()) {
            p.setStandardOutputFile(outFile);
        }
        // Another user may not read the leak checker's suppressions in the checkout.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([uid] {
            if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) {
                ::_exit(99);
            }
        });
        p.start(QStringLiteral(KESTRACE_CLI),
                {QStringLiteral("convert"), Path("a.data"), QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return p.readAllStandardOutput();
    };
    EXPECT_EQ(convert({}, ::geteuid()), expected); // a pipe
    EXPECT_EQ(convert(Path("out.csv"), ::geteuid()), QByteArray());
    EXPECT_EQ(Bytes(Path("out.csv")), expected);
    if (::geteuid() == 0) { // and as a user who may not write in /dev
        convert(Path("nobody.csv"), 65534);
        EXPECT_EQ(Bytes(Path("nobody.csv")), expected);
    }
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/stdout")).isFile());

    QProcess p;
    p.setChildProcessModifier([] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(KESTRACE_CLI),
            {QStringLiteral("convert"), Path("a.data"), Path("big.csv")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 3);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("File too large"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("big.csv")));
    EXPECT_EQ(
        QDir(dir.path()).entryList({QStringLiteral(".big.csv.*")}, QDir::Hidden | QDir::Files),
        QStringList());
}

TEST_F(CliProcess, CircleTestOfAFile) {
    // A circle of radius 50 about (100, -20) in XZ, 720 samples, clockwise; indexes 1000 on.
    tagTrackFile file;
    for (int i = 0; i < 720; ++i) {
        const double a = -2.0 * 3.14159265358979323846 * i / 720;
        file.track.Add(tagTrackItem{std::uint32_t(1000 + i), 100 + 50 * std::cos(a), 7.0,
                                    -20 + 50 * std::sin(a)});
    }
    tagStorageFault error;
    ASSERT_TRUE(SaveTrackFile(Path("circle.data"), file, error)) << error.Describe().toStdString();

    CliRun r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("XZ"),
                    QStringLiteral("--nominal"), QStringLiteral("50.25"), Path("circle.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("plane: XZ\npoints: 720\n"
                                                "center: 100.000000 -20.000000\n"
                                                "radius: 50.000000\n"
                                                "nominal: 50.250000\n"
                                                "G: 0.000000\n"
                                                "F max: -0.250000\n"
                                                "F min: -0.250000\n"
                                                "directions: clockwise 1.00 turns")))
        << r.out.toStdString();

    r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), QStringLiteral("--plane"),
             QStringLiteral("XZ"), QStringLiteral("--to"), QStringLiteral("1359"),
             Path("circle.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"points\": 360"))) << r.out.toStdString();
    // The direction by the figures per direction, not the plain test's beside them.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"cw\": {"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\"direction\":"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("\"spikes\":"))) << r.out.toStdString();

    // Two runs in one file (indexes start again): the last by default, or the one asked for.
    tagTrackFile twoRuns;
    for (int r = 0; r < 2; ++r) {
        const double radius = r == 0 ? 50.0 : 80.0;
        for (int i = 0; i < 360; ++i) {
            const double a = 2.0 * 3.14159265358979323846 * i / 360;
            twoRuns.track.Add(
                tagTrackItem{std::uint32_t(i), radius * std::cos(a), radius * std::sin(a), 0.0});
        }
    }
    ASSERT_TRUE(SaveTrackFile(Path("runs.data"), twoRuns, error)) << error.Describe().toStdString();
    r = Cli({QStringLiteral("circle"), Path("runs.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("points: 360\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("radius: 80.000000\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("run: 2 of 2\n"))) << r.out.toStdString();
    r = Cli({QStringLiteral("circle"), QStringLiteral("--run"), QStringLiteral("1"),
             QStringLiteral("--json"), Path("runs.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"radius\": 50"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"run\": 1"))) << r.out.toStdString();
    r = Cli({QStringLiteral("circle"), QStringLiteral("--run"), QStringLiteral("3"),
             Path("runs.data")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds 2 runs; there is no run 3")))
        << r.err.toStdString();

    // Out and back: counter-clockwise at radius 100, clockwise at 100.5, a degree a sample at
    // the file's 20 ms; the ISO figures per direction and both together.
    tagTrackFile outAndBack;
    double angle = 0.0;
    std::uint32_t index = 0;
    for (const double sign : {1.0, -1.0}) {
        const double radius = sign > 0 ? 100.0 : 100.5;
        for (int i = 0; i < 400; ++i, angle += sign * 3.14159265358979323846 / 180.0) {
            outAndBack.track.Add(
                tagTrackItem{index++, radius * std::cos(angle), radius * std::sin(angle), 0.0});
        }
    }
    ASSERT_TRUE(SaveTrackFile(Path("both.data"), outAndBack, error))
        << error.Describe().toStdString();
    r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), Path("both.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject both = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject directions = both.value(QStringLiteral("directions")).toObject();
    EXPECT_NEAR(directions.value(QStringLiteral("ccw"))
                    .toObject()
                    .value(QStringLiteral("turns"))
                    .toDouble(),
                400.0 / 360.0, 0.01)
        << r.out.toStdString();
    EXPECT_NEAR(
        directions.value(QStringLiteral("cw")).toObject().value(QStringLiteral("G")).toDouble(),
        0.0, 1e-6);
    EXPECT_NEAR(both.value(QStringLiteral("H")).toDouble(), 0.5, 1e-3);
    EXPECT_NEAR(both.value(QStringLiteral("G_bidirectional")).toDouble(), 0.5, 1e-3);
    EXPECT_NEAR(both.value(QStringLiteral("feed")).toDouble(),
                100.25 * 3.14159265358979323846 / 180.0 * 3000.0, 1.0);
    EXPECT_EQ(both.value(QStringLiteral("arc_degrees")).toDouble(), 360.0);
    // The diagnostics by the plane's axis letters; what cannot be determined is null.
    const QJsonObject diagnostics = both.value(QStringLiteral("diagnostics")).toObject();
    EXPECT_TRUE(
        diagnostics.value(QStringLiteral("backlash")).toObject().contains(QStringLiteral("X")));
    EXPECT_TRUE(
        diagnostics.value(QStringLiteral("backlash")).toObject().contains(QStringLiteral("Y")));
    EXPECT_TRUE(diagnostics.value(QStringLiteral("servo_mismatch_ms")).isDouble());
    const QJsonObject cyclicX = diagnostics.value(QStringLiteral("cyclic_error"))
                                    .toObject()
                                    .value(QStringLiteral("X"))
                                    .toObject();
    EXPECT_TRUE(cyclicX.value(QStringLiteral("amplitude")).isDouble());
    EXPECT_TRUE(cyclicX.value(QStringLiteral("pitch")).isDouble());
    EXPECT_TRUE(diagnostics.value(QStringLiteral("noise_rms")).isDouble());
    // Without a stored period (CSV, whose INT channels keep whole numbers) there is no feed, in
    // words and in JSON.
    ASSERT_EQ(Cli({QStringLiteral("convert"), Path("both.data"), Path("both.csv")}).exitCode, 0);
    r = Cli({QStringLiteral("circle"), Path("both.csv")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("feed: period unknown\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("directions: counter-clockwise 1.11 turns")))
        << r.out.toStdString();
    r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), Path("both.csv")});
    EXPECT_TRUE(
        QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("feed")).isNull());

    // The XY plane of this track is a line: no circle.
    r = Cli({QStringLiteral("circle"), Path("circle.data")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.out.contains(QStringLiteral("no circle")));
    // Arcs of 1 and 5 degrees: a circle fits them, but no test; they say what they cover and
    // what is needed, and exit as no circle does.
    for (const double degrees : {1.0, 5.0}) {
        tagTrackFile arc;
        for (int i = 0; i <= 400; ++i) {
            const double a = degrees * 3.14159265358979323846 / 180.0 * i / 400.0;
            arc.track.Add(
                tagTrackItem{std::uint32_t(i), 100.0 * std::cos(a), 100.0 * std::sin(a), 0.0});
        }
        tagStorageFault fault;
        ASSERT_TRUE(SaveTrackFile(Path("arc.data"), arc, fault));
        r = Cli({QStringLiteral("circle"), Path("arc.data")});
        EXPECT_EQ(r.exitCode, 4) << degrees;
        EXPECT_TRUE(r.out.contains(
            QStringLiteral("no circle test: the path travels %1 degrees").arg(degrees, 0, 'f', 1)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("needs 10 degrees in one direction")));
        EXPECT_FALSE(r.out.contains(QStringLiteral("radius"))) << r.out.toStdString();
        r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), Path("arc.data")});
        EXPECT_EQ(r.exitCode, 4);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_FALSE(o.value(QStringLiteral("valid")).toBool(true));
        EXPECT_TRUE(o.value(QStringLiteral("arc_too_short")).toBool());
        EXPECT_NEAR(o.value(QStringLiteral("travelled_degrees")).toDouble(), degrees, 1e-6);
        EXPECT_FALSE(o.contains(QStringLiteral("radius")));
    }
    r = Cli({QStringLiteral("circle"), Path("missing.csv")});
    EXPECT_EQ(r.exitCode, 3);
}

} // namespace

namespace {

// Run 1 at 10 ms, run 2 at 20 ms with twice the step: the same feed, each run timed by its own
// period; `info` gives each run's duration and the whole.
TEST_F(CliProcess, EachRunOfAFileIsTimedByItsOwnPeriod) {
    tagTrackFile file;
    const struct {
        int points;
        double degrees; // a sample
        double periodMs;
    } runs[] = {{930, 1.0, 10.0}, {265, 2.0, 20.0}};
    for (const auto& run : runs) {
        file.periods.Begin(file.track.GetSize(), run.periodMs);
        for (int i = 0; i < run.points; ++i) {
            const double a = run.degrees * i * 3.14159265358979323846 / 180.0;
            file.track.Add(tagTrackItem{std::uint32_t(i), 100 * std::cos(a), 100 * std::sin(a), 0});
        }
    }
    tagStorageFault error;
    ASSERT_TRUE(SaveTrackFile(Path("periods.data"), file, error)) << error.Describe().toStdString();
    CliRun r = Cli({QStringLiteral("info"), Path("periods.data")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("duration: 14.600 s in all\n"
                                              "  run 1: 9.300 s at 10 ms\n"
                                              "  run 2: 5.300 s at 20 ms\n")))
        << r.out.toStdString();
    const double feed = 100.0 * 3.14159265358979323846 / 180.0 / 0.010 * 60.0;
    for (const char* run : {"1", "2"}) {
        SCOPED_TRACE(run);
        r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), QStringLiteral("--run"),
                 QLatin1String(run), Path("periods.data")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject circle = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_NEAR(circle.value(QStringLiteral("feed")).toDouble(), feed, 1e-3 * feed)
            << r.out.toStdString();
    }
}

// Without the simulator's jitter the recording is its INT channels' rounding alone, which
// follows the path: a backlash of 20 on X is found, and nothing else (the scale mismatch stood
// at a few ppm "significant", cyclic errors of a twentieth of a unit too).
TEST_F(CliProcess, ANoiseFreeRecordingNamesOnlyItsBacklash) {
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "16", "--set", "D11=1", "--set", "D19=1",
                           "--set", "D13=20", "--set", "D21=0"}))
        << sim.Error();
    CliRun r;
    QJsonObject circle;
    RecordCircle("still.data", "2.2", r, circle);
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject d = circle.value(QStringLiteral("diagnostics")).toObject();
    const QJsonObject significant = d.value(QStringLiteral("significant")).toObject();
    for (auto it = significant.begin(); it != significant.end(); ++it) {
        EXPECT_EQ(it.value().toBool(), it.key().startsWith(QLatin1String("backlash.X")))
            << it.key().toStdString() << r.out.toStdString();
    }
    EXPECT_NEAR(d.value(QStringLiteral("backlash"))
                    .toObject()
                    .value(QStringLiteral("X"))
                    .toObject()
                    .value(QStringLiteral("pos"))
                    .toDouble(),
                20.0, 0.5);
}

// A machine with a backlash of 20 on X, a squareness of 300 urad and a lag of 2 ms on Y,
// circling out and back a pass at a time: record it, and the circle test names the three.
TEST_F(CliProcess, InjectedMachineErrorsAreRecoveredFromARecording) {
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "16", "--set", "D11=1", "--set", "D19=1",
                           "--set", "D13=20", "--set", "D15=300", "--set", "D18=20"}))
        << sim.Error();
    CliRun r;
    QJsonObject circle;
    RecordCircle("machine.data", "2.2", r, circle);
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject d = circle.value(QStringLiteral("diagnostics")).toObject();
    const QJsonObject backlash = d.value(QStringLiteral("backlash")).toObject();
    const QJsonObject significant = d.value(QStringLiteral("significant")).toObject();
    for (const char* end : {"pos", "neg"}) {
        EXPECT_NEAR(
            backlash.value(QStringLiteral("X")).toObject().value(QLatin1String(end)).toDouble(),
            20.0, 1.0)
            << end << r.out.toStdString();
        // None on Y: a real-time recording's timing can make a few tenths significant, never
        // a twentieth of X's.
        EXPECT_LT(std::fabs(backlash.value(QStringLiteral("Y"))
                                .toObject()
                                .value(QLatin1String(end))
                                .toDouble()),
                  1.0)
            << end << r.out.toStdString();
    }
    EXPECT_NEAR(d.value(QStringLiteral("squareness_urad")).toDouble(), 300.0, 20.0)
        << r.out.toStdString();
    EXPECT_NEAR(d.value(QStringLiteral("servo_mismatch_ms")).toDouble(), -2.0, 0.2)
        << r.out.toStdString();
    for (const char* what : {"scale_mismatch_ppm", "cyclic_error.X", "cyclic_error.Y"}) {
        EXPECT_FALSE(significant.value(QLatin1String(what)).toBool())
            << what << r.out.toStdString();
    }
    // No spike was injected: eight reversals looked at, none stands out.
    const QJsonArray spikes = d.value(QStringLiteral("reversal_spikes")).toArray();
    EXPECT_EQ(spikes.size(), 8);
    for (const QJsonValue& spike : spikes) {
        EXPECT_FALSE(spike.toObject().value(QStringLiteral("significant")).toBool())
            << r.out.toStdString();
    }
}

// A spike of 10 at the simulator's default jitter: the largest bin alone read 12.2 (the
// noise's peak with it); the height is 10 within its stated error, its digits by that error.
TEST_F(CliProcess, ASpikeAtTheDefaultJitterReadsItsHeight) {
    ASSERT_TRUE(sim.Start(
        {"--tcp", "0", "--speed", "8", "--set", "D11=1", "--set", "D19=1", "--set", "D20=10"}))
        << sim.Error();
    // At 8 times the speed a sample every 0.7 degrees, finer than the spike (at 16 times, 1.4
    // degrees, a loaded machine read 8.7 +- 0.3).
    CliRun r;
    QJsonObject circle;
    RecordCircle("spike10.data", "4.4", r, circle);
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject d = circle.value(QStringLiteral("diagnostics")).toObject();
    int found = 0;
    for (const QJsonValue& value : d.value(QStringLiteral("reversal_spikes")).toArray()) {
        const QJsonObject spike = value.toObject();
        if (!spike.value(QStringLiteral("significant")).toBool()) {
            continue;
        }
        ++found;
        const double height = spike.value(QStringLiteral("height")).toDouble();
        const double error = spike.value(QStringLiteral("height_error")).toDouble();
        EXPECT_GT(error, 0.0) << r.out.toStdString();
        EXPECT_LT(error, 1.0) << r.out.toStdString();
        // Four spikes a run: within four of their errors, so that chance alone fails a run
        // less than once in ten thousand (three failed one in a hundred).
        EXPECT_NEAR(height, 10.0, 4.0 * error) << error << r.out.toStdString();
    }
    EXPECT_EQ(found, 4) << r.out.toStdString();
    // The text gives the height with its error (0.3: two decimals, as every cause), and no plain
    // single-direction figures beside the per-direction ones.
    r = Cli({QStringLiteral("circle"), Path("spike10.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    static const QRegularExpression height(
        QStringLiteral("reversal spike at 0 degrees \\(X reverses, [a-z-]+\\): "
                       "[0-9]+\\.[0-9]{2} \\+- 0\\.[0-9]{2} high"));
    EXPECT_TRUE(height.match(r.out).hasMatch()) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("direction: "))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("spike at 90 degrees:"))) << r.out.toStdString();
}

// A spike of 30 where X reverses and a leadscrew error of 3 on a pitch of 500, little jitter:
// the spikes at 0 and 180 degrees in both directions, the cyclic error on X alone.
TEST_F(CliProcess, AReversalSpikeAndACyclicErrorAreFoundInARecording) {
    ASSERT_TRUE(
        sim.Start({"--tcp", "0", "--speed", "16", "--set", "D11=1", "--set", "D19=1", "--set",
                   "D20=30", "--set", "D21=1", "--set", "D22=3", "--set", "D23=500"}))
        << sim.Error();
    CliRun r;
    QJsonObject circle;
    RecordCircle("spiky.data", "2.2", r, circle);
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject d = circle.value(QStringLiteral("diagnostics")).toObject();
    const QJsonObject significant = d.value(QStringLiteral("significant")).toObject();
    const QJsonObject cyclic = d.value(QStringLiteral("cyclic_error")).toObject();
    const QJsonObject x = cyclic.value(QStringLiteral("X")).toObject();
    EXPECT_NEAR(x.value(QStringLiteral("amplitude")).toDouble(), 3.0, 0.15) << r.out.toStdString();
    EXPECT_NEAR(x.value(QStringLiteral("pitch")).toDouble(), 500.0, 5.0) << r.out.toStdString();
    EXPECT_TRUE(significant.value(QStringLiteral("cyclic_error.X")).toBool());
    EXPECT_FALSE(significant.value(QStringLiteral("cyclic_error.Y")).toBool());
    int found = 0;
    for (const QJsonValue& value : d.value(QStringLiteral("reversal_spikes")).toArray()) {
        const QJsonObject spike = value.toObject();
        const int angle = spike.value(QStringLiteral("angle")).toInt();
        const bool atX = angle == 0 || angle == 180;
        EXPECT_EQ(spike.value(QStringLiteral("significant")).toBool(), atX) << angle;
        if (atX) {
            ++found;
            EXPECT_EQ(spike.value(QStringLiteral("axis")).toString(), QStringLiteral("X"));
            EXPECT_NEAR(spike.value(QStringLiteral("height")).toDouble(), 30.0, 3.0);
            EXPECT_NEAR(spike.value(QStringLiteral("width_deg")).toDouble(), 1.0, 0.3);
        }
    }
    EXPECT_EQ(found, 4);
}

// Writes Dn over a link of its own while a recording runs, as Element Write does.
bool WriteRegisters(int port, const std::vector<std::pair<const char*, const char*>>& writes) {
    CCommunicater::Instance();
    tagSerialInfo info;
    info.dwIPAddress = std::int32_t(htonl(INADDR_LOOPBACK));
    info.nNetPort = port;
    CCommunicater::SetInterface(INTERFACE_ETHERNET);
    bool ok = CCommunicater::OpenCPPSerialPort(&info) == 1;
    for (const auto& [name, value] : writes) {
        CSoftAddrMap map;
        const QString n = QString::fromLatin1(name);
        map.SetAt(CSoftAddrMap::MakeKey(GCM_INT, n),
                  new tagSoftAddr(n, QString::fromLatin1(value), GCM_INT));
        ok = ok && CCommunicater::OscilloWriteElem(&map) == 1;
    }
    CCommunicater::Destroy();
    return ok;
}

// A spike of 10 and a cyclic error written while the run goes on: the samples after the
// write carry both (the simulator once took them only with a later write of D10 to D19).
TEST_F(CliProcess, ErrorsWrittenDuringARunAreFoundByCircle) {
    ASSERT_TRUE(sim.Start(
        {"--tcp", "0", "--speed", "8", "--set", "D11=1", "--set", "D19=1", "--set", "D21=1"}))
        << sim.Error();
    QProcess record;
    QElapsedTimer clock;
    clock.start();
    record.start(QStringLiteral(KESTRACE_CLI),
                 {QStringLiteral("record"), QStringLiteral("--link"),
                  QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--period"),
                  QStringLiteral("2"), QStringLiteral("--duration"), QStringLiteral("5"),
                  QStringLiteral("--out"), Path("written.data")});
    ASSERT_TRUE(record.waitForStarted());
    QThread::msleep(400);
    ASSERT_TRUE(WriteRegisters(sim.TcpPort(), {{"D20", "10"}, {"D23", "500"}, {"D22", "3"}}))
        << CCommunicater::LastError();
    // The run began after the process did: every sample from here on follows the writes.
    const qint64 from = clock.elapsed() / 2 + 50;
    ASSERT_TRUE(record.waitForFinished(30000));
    ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();

    CliRun r = Cli({QStringLiteral("circle"), QStringLiteral("--json"), QStringLiteral("--from"),
                    QString::number(from), Path("written.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject d = QJsonDocument::fromJson(r.out.toUtf8())
                              .object()
                              .value(QStringLiteral("diagnostics"))
                              .toObject();
    const QJsonObject x =
        d.value(QStringLiteral("cyclic_error")).toObject().value(QStringLiteral("X")).toObject();
    EXPECT_NEAR(x.value(QStringLiteral("amplitude")).toDouble(), 3.0, 0.3) << r.out.toStdString();
    EXPECT_NEAR(x.value(QStringLiteral("pitch")).toDouble(), 500.0, 10.0) << r.out.toStdString();
    int found = 0;
    for (const QJsonValue& value : d.value(QStringLiteral("reversal_spikes")).toArray()) {
        const QJsonObject spike = value.toObject();
        const int angle = spike.value(QStringLiteral("angle")).toInt();
        const bool atX = angle == 0 || angle == 180;
        EXPECT_EQ(spike.value(QStringLiteral("significant")).toBool(), atX)
            << angle << r.out.toStdString();
        if (atX) {
            ++found;
            // Within the jitter of 1 on either side of the spike's samples.
            EXPECT_NEAR(spike.value(QStringLiteral("height")).toDouble(), 10.0, 2.0)
                << angle << r.out.toStdString();
        }
    }
    EXPECT_EQ(found, 4) << r.out.toStdString();
}

} // namespace

// The contour error of a recorded square against its G-code: shifted and turned, fitted back;
// 0.010 outside everywhere; the corners named; an unreadable reference exits 5 with its line.
TEST_F(CliProcess, ContourErrorAgainstAGCodeSquare) {
    const double dx = 1.5, dy = -0.5, deg = 0.3;
    const double c = std::cos(deg * 3.14159265358979323846 / 180.0);
    const double s = std::sin(deg * 3.14159265358979323846 / 180.0);
    tagTrackFile file;
    std::uint32_t index = 0;
    auto add = [&](double x, double y) {
        file.track.Add(tagTrackItem{index++, c * x - s * y + dx, s * x + c * y + dy, 0.0});
    };
    for (int k = 1; k < 400; ++k) { // the sides 0.010 outside, not their corners' own points
        const double t = k * 0.25;
        add(t, -0.01);
    }
    for (int k = 1; k < 400; ++k) {
        add(100.01, k * 0.25);
    }
    for (int k = 1; k < 400; ++k) {
        add(100.0 - k * 0.25, 100.01);
    }
    for (int k = 1; k < 400; ++k) {
        add(-0.01, 100.0 - k * 0.25);
    }
    tagStorageFault error;
    ASSERT_TRUE(SaveTrackFile(Path("square.data"), file, error)) << error.Describe().toStdString();
    QFile gcode(Path("square.nc"));
    ASSERT_TRUE(gcode.open(QIODevice::WriteOnly));
    gcode.write("(square 100)\nG90 G21 G17\nG0 X0 Y0\nG1 X100 F1000\nY100\nX0\nY0\nM30\n");
    gcode.close();

    CliRun r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("square.nc"),
                    QStringLiteral("--align"), QStringLiteral("fit"), QStringLiteral("--json"),
                    Path("square.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_NEAR(o[QStringLiteral("max")].toDouble(), -0.010, 1e-6) << r.out.toStdString();
    EXPECT_NEAR(o[QStringLiteral("min")].toDouble(), -0.010, 1e-6);
    EXPECT_NEAR(o[QStringLiteral("rms")].toDouble(), 0.010, 1e-6);
    const QJsonObject a = o[QStringLiteral("alignment")].toObject();
    EXPECT_NEAR(a[QStringLiteral("dx")].toDouble(), dx, 1e-6);
    EXPECT_NEAR(a[QStringLiteral("dy")].toDouble(), dy, 1e-6);
    EXPECT_NEAR(a[QStringLiteral("rotation_deg")].toDouble(), deg, 1e-6);
    const QJsonArray elements = o[QStringLiteral("elements")].toArray();
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(elements[0].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("line"));
    const QJsonArray corners = o[QStringLiteral("corners")].toArray();
    ASSERT_EQ(corners.size(), 4); // a closed square turns four times
    // The nearest point to a corner lies 0.25 short of it along a side (0.010 outside the
    // side): the corner was cut.
    EXPECT_NEAR(corners[0].toObject()[QStringLiteral("deviation")].toDouble(),
                -std::hypot(0.25, 0.01), 1e-6);
    // "M30" is passed over and said.
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 8: M30 passed over"))) << r.err.toStdString();

    QFile bad(Path("bad.nc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("G0 X0 Y0\nG1 X10\nG41 X20\n");
    bad.close();
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("bad.nc"),
             Path("square.data")});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains(QStringLiteral("bad.nc, line 3: G41 is not supported")))
        << r.err.toStdString();

    // A circle shifted by (1, -2) fixes no turn: the shift alone, said so.
    tagTrackFile round;
    for (int i = 0; i < 8001; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 8000.0;
        round.track.Add(
            tagTrackItem{std::uint32_t(i), 1.0 + 50 * std::cos(a), -2.0 + 50 * std::sin(a), 0.0});
    }
    ASSERT_TRUE(SaveTrackFile(Path("round.data"), round, error));
    QFile circle(Path("circle.nc"));
    ASSERT_TRUE(circle.open(QIODevice::WriteOnly));
    circle.write("G0 X50 Y0\nG3 X50 Y0 I-50 J0\n");
    circle.close();
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("circle.nc"),
             QStringLiteral("--align"), QStringLiteral("fit"), QStringLiteral("--json"),
             Path("round.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject fit =
        QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("alignment")].toObject();
    EXPECT_NEAR(fit[QStringLiteral("dx")].toDouble(), 1.0, 1e-6) << r.out.toStdString();
    EXPECT_NEAR(fit[QStringLiteral("dy")].toDouble(), -2.0, 1e-6);
    EXPECT_EQ(fit[QStringLiteral("rotation_deg")].toDouble(), 0.0);
    EXPECT_FALSE(fit[QStringLiteral("rotation_determined")].toBool(true));
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("circle.nc"),
             QStringLiteral("--align"), QStringLiteral("fit"), Path("round.data")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("rotation not determined"))) << r.out.toStdString();
    // A coordinate that overflows in millimetres is refused with its line (exit 5).
    QFile inches(Path("inches.nc"));
    ASSERT_TRUE(inches.open(QIODevice::WriteOnly));
    inches.write("G20 G0 X0 Y0\nG1 X1" + QByteArray(307, '0') + "\n");
    inches.close();
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("inches.nc"),
             QStringLiteral("--align"), QStringLiteral("fit"), Path("round.data")});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains(QStringLiteral("inches.nc, line 2: the move's end X")))
        << r.err.toStdString();
}

// The simulator's square that stops at its corners, recorded twice: the second against the
// first as a .data reference (its last run, as the window's Ghost) and as a CSV of one lap of
// its points reads the noise's few units, with four corners; a recording that cannot be read
// is a reference that cannot be read.
TEST_F(CliProcess, TheStoppingSquareAgainstItsOtherRecording) {
    const QString first = QStringLiteral(KESTRACE_ANALYSIS_DATA "/stopping-square-b.csv");
    const QString second = QStringLiteral(KESTRACE_ANALYSIS_DATA "/stopping-square-a.csv");
    CliRun r = Cli({QStringLiteral("convert"), first, Path("ghost.data")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    tagTrackFile ghost;
    tagStorageFault error;
    ASSERT_TRUE(LoadTrackFile(first, ghost, error)) << error.Describe().toStdString();
    QFile lap(Path("lap.csv"));
    ASSERT_TRUE(lap.open(QIODevice::WriteOnly));
    for (std::size_t i = 0; i <= 800; ++i) { // 8 s at 10 ms
        lap.write(QByteArray::number(ghost.track[i].dX) + ',' +
                  QByteArray::number(ghost.track[i].dY) + '\n');
    }
    lap.close();
    struct Case {
        QString reference;
        bool fit;
        int corners;
    };
    // The lap begins and ends at a corner: none is found at either end.
    for (const Case& c : {Case{Path("ghost.data"), false, 4}, Case{Path("ghost.data"), true, 4},
                          Case{Path("lap.csv"), false, 3}}) {
        SCOPED_TRACE(c.reference.toStdString());
        QStringList args{QStringLiteral("contour"), QStringLiteral("--reference"), c.reference,
                         QStringLiteral("--json"), second};
        if (c.fit) {
            args << QStringLiteral("--align") << QStringLiteral("fit");
        }
        r = Cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o[QStringLiteral("points")].toInt(), 901);
        EXPECT_LT(o[QStringLiteral("rms")].toDouble(), 3.0) << r.out.left(400).toStdString();
        EXPECT_LT(o[QStringLiteral("max")].toDouble(), 10.0);
        EXPECT_GT(o[QStringLiteral("min")].toDouble(), -10.0);
        EXPECT_EQ(o[QStringLiteral("corners")].toArray().size(), c.corners);
    }
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("none.data"), second});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains(QStringLiteral("none.data"))) << r.err.toStdString();
}

// A recording with a NaN in Z and an infinity in X, exported as CSV: the circle in a plane
// with Z still gives its circle and says one sample was left out, a plane without Z says
// nothing, `info` gives the bounds of the numbers, the contour error no NaN; JSON carries the
// count.
TEST_F(CliProcess, SamplesThatAreNotNumbersAreLeftOutAndSaid) {
    tagTrackFile file;
    for (auto& elem : file.fields.arrElems) {
        elem.eDataType = GCM_REAL;
    }
    for (int i = 0; i < 720; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 720;
        tagTrackItem p{std::uint32_t(i), 100 + 50 * std::cos(a), 7.0 + i * 0.001,
                       -20 + 50 * std::sin(a)};
        p.dZ = i == 100 ? std::nan("") : p.dZ;
        p.dX = i == 400 ? HUGE_VAL : p.dX;
        file.track.Add(p);
    }
    tagStorageFault error;
    ASSERT_TRUE(SaveTrackFile(Path("nan.csv"), file, error)) << error.Describe().toStdString();
    EXPECT_TRUE(Bytes(Path("nan.csv")).contains(",nan\r\n"));

    CliRun r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("YZ"),
                    Path("nan.csv")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 sample that is not a number was left out\n")))
        << r.out.toStdString();
    r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("ZY"),
             QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"),
             QStringLiteral("50"), Path("nan.csv")});
    EXPECT_FALSE(r.out.contains(QStringLiteral("not a number"))) << r.out.toStdString();
    // X and Z: the circle, one sample left out in Z and one in X.
    r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("XZ"),
             Path("nan.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("plane: XZ\npoints: 718\n"
                                                "2 samples that are not numbers were left out\n"
                                                "center: 100.000000 -20.000000\n"
                                                "radius: 50.000000\n")))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("nan")));
    r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("XZ"),
             QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"),
             QStringLiteral("300"), QStringLiteral("--json"), Path("nan.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o[QStringLiteral("not_finite")].toInt(), 1) << r.out.toStdString();
    EXPECT_NEAR(o[QStringLiteral("radius")].toDouble(), 50.0, 1e-6); // six decimals in the file
    // XY does not look at Z: only the infinity in X.
    r = Cli({QStringLiteral("circle"), QStringLiteral("--plane"), QStringLiteral("XY"),
             QStringLiteral("--json"), Path("nan.csv")});
    o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o[QStringLiteral("not_finite")].toInt(), 1) << r.out.toStdString();

    r = Cli({QStringLiteral("info"), Path("nan.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("X: 50 to 150\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Z: -70 to 30\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 samples that are not numbers were left out\n")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("nan")));
    r = Cli({QStringLiteral("info"), QStringLiteral("--json"), Path("nan.csv")});
    o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o[QStringLiteral("not_finite")].toInt(), 2) << r.out.toStdString();
    EXPECT_EQ(o[QStringLiteral("bounds")].toObject()[QStringLiteral("Z")].toArray()[1].toDouble(),
              30.0);

    // The contour error against the circle it is: no NaN, and the two said.
    QFile gcode(Path("circle.nc"));
    ASSERT_TRUE(gcode.open(QIODevice::WriteOnly));
    gcode.write("G90 G21 G18\nG0 X150 Z-20\nG3 X150 Z-20 I-50 K0 F1000\nM30\n");
    gcode.close();
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("circle.nc"),
             QStringLiteral("--plane"), QStringLiteral("XZ"), Path("nan.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 samples that are not numbers were left out\n")))
        << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("nan"))) << r.out.toStdString();
    r = Cli({QStringLiteral("contour"), QStringLiteral("--reference"), Path("circle.nc"),
             QStringLiteral("--plane"), QStringLiteral("XZ"), QStringLiteral("--json"),
             Path("nan.csv")});
    o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o[QStringLiteral("not_finite")].toInt(), 2) << r.out.toStdString();
}

// A trigger on the circle's X rising through 0: the file holds the samples before and after
// it, the trigger sample at the pre-trigger's place; two captures are two runs; a trigger that
// never comes writes nothing and ends with 6.
TEST_F(CliProcess, ATriggeredRecordKeepsWhatSurroundsTheTrigger) {
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "16", "--set", "D11=1"})) << sim.Error();
    const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort());
    auto record = [&](const QStringList& more, const char* out) {
        return Cli(QStringList{QStringLiteral("record"), QStringLiteral("--link"), link,
                               QStringLiteral("--period"), QStringLiteral("2"),
                               QStringLiteral("--duration"), QStringLiteral("3"),
                               QStringLiteral("--out"), Path(out)} +
                   more);
    };
    CliRun r =
        record({QStringLiteral("--trigger"), QStringLiteral("X rises 0"), QStringLiteral("--pre"),
                QStringLiteral("20"), QStringLiteral("--post"), QStringLiteral("0.06s")},
               "one.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("capture 1: trigger at sample")))
        << r.err.toStdString();
    tagTrackFile file;
    tagStorageFault fault;
    ASSERT_TRUE(LoadTrackFile(Path("one.csv"), file, fault)) << fault.Describe().toStdString();
    ASSERT_EQ(file.track.GetSize(), 20u + 1u + 30u); // 0.06 s at 2 ms
    EXPECT_LT(file.track[19].dX, 0.0);
    EXPECT_GE(file.track[20].dX, 0.0);
    EXPECT_EQ(file.track[0].dwIndex, 0u);

    r = record({QStringLiteral("--trigger"), QStringLiteral("X rises 0"), QStringLiteral("--post"),
                QStringLiteral("10"), QStringLiteral("--count"), QStringLiteral("2")},
               "two.data");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = Cli({QStringLiteral("info"), QStringLiteral("--json"), Path("two.data")});
    const QJsonObject info = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(info.value(QStringLiteral("runs")).toInt(), 2) << r.out.toStdString();
    EXPECT_EQ(info.value(QStringLiteral("run_list")).toArray().size(), 2);

    r = record({QStringLiteral("--trigger"), QStringLiteral("X>1e9")}, "none.csv");
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("before the trigger"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("none.csv")));
    EXPECT_FALSE(QFile::exists(Path("none.csv.journal")));
    // A folder as the output: refused before the link is tried, not after the recording.
    r = Cli({QStringLiteral("record"), QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1:1"),
             QStringLiteral("--points"), QStringLiteral("5"), QStringLiteral("--out"), dir.path()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is a folder"))) << r.err.toStdString();
}

// The simulator's square that stops at its corners: a trigger on the speed falling through 100
// units a second captures a corner each time, the trigger sample at the corner.
TEST_F(CliProcess, ATriggerOnTheSpeedCapturesTheSquaresCorners) {
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--set", "D11=4"})) << sim.Error();
    // The threshold and the band are both 100, so the speed has to get above 200 before a fall
    // through 100 counts. That passes over the standstill at the start.
    const CliRun r = Cli(
        {QStringLiteral("record"), QStringLiteral("--link"),
         QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), QStringLiteral("--duration"),
         QStringLiteral("7"), QStringLiteral("--out"), Path("corners.data"),
         // Falling through, after being above by the band: the square starts at a corner,
         // where "below" holds at once and the positions' jitter reads as some speed.
         QStringLiteral("--trigger"), QStringLiteral("SPEED falls 100"), QStringLiteral("--pre"),
         QStringLiteral("10"), QStringLiteral("--post"), QStringLiteral("10"),
         QStringLiteral("--hysteresis"), QStringLiteral("100"), QStringLiteral("--count"),
         QStringLiteral("2"), QStringLiteral("--holdoff"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    tagTrackFile file;
    tagStorageFault fault;
    ASSERT_TRUE(LoadTrackFile(Path("corners.data"), file, fault)) << fault.Describe().toStdString();
    // Each capture is 10 samples before, the trigger sample and 10 after, which makes 21.
    ASSERT_EQ(file.track.GetSize(), 2u * 21u);
    for (std::size_t capture = 0; capture < 2; ++capture) {
        // The trigger samples are at positions 10 and 31.
        const tagTrackItem& at = file.track[capture * 21 + 10];
        // Along a side only one coordinate is at its limit, so both being beyond 7900 holds only
        // near a corner. The absolute values leave open which corner it is.
        EXPECT_GT(std::fabs(at.dX), 7900.0) << capture;
        EXPECT_GT(std::fabs(at.dY), 7900.0) << capture;
    }
}
