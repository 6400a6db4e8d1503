// SPDX-License-Identifier: GPL-3.0-or-later
// kestrace-cli: record, convert, describe track files and list the serial ports, without a
// window, the circle test and the contour error of a track. Exit codes: 0 done, 1 usage, 2 link
// failure, 3 file error, 4 no circle in the chosen part, 5 reference unreadable, 6 no trigger.

#include "CircleSummary.h"
#include "CliOptions.h"
#include "ContourSummary.h"
#include "Recorder.h"
#include "TrackSummary.h"
#include "analysis/AnalysisRefresh.h"
#include "analysis/TrackComparison.h"
#include "analysis/TrackRuns.h"
#include "lib/communicater/SerialPortMap.h"
#include "lib/support/FileCalls.h"
#include "lib/support/FileUtil.h"
#include "lib/support/LogFile.h"
#include "lib/support/SafeFile.h"
#include "storage/JournalFormat.h"
#include "storage/JournalWriter.h"
#include "storage/ReferenceFile.h"
#include "storage/TrackFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The numbers are what calling scripts see, and the usage text repeats them in words, so a changed
// or added code has to be changed there as well.
enum ExitCode {
    EXIT_DONE = 0,
    EXIT_USAGE = 1,
    EXIT_LINK = 2,
    EXIT_FILE = 3,
    EXIT_NO_CIRCLE = 4,
    EXIT_REFERENCE = 5,
    EXIT_NOT_TRIGGERED = 6
};

// Printed as it stands by --help. The defaults and limits in it, such as port 9016, four
// conditions or 7200000 samples, are plain text that does not follow the constants in the code, so
// both have to be kept in step by hand.
const char kUsage[] =
    "Usage: kestrace-cli COMMAND ...\n"
    "\n"
    "  record --link LINK [--channels D0,D1,D2] [--types INT,INT,INT] [--period MS]\n"
    "         [--word-order high-first|low-first]\n"
    "         (--duration S | --points N) --out FILE.csv|FILE.data|-\n"
    "         [--trigger COND [--trigger COND --and|--or] [--hysteresis H] [--pre N|Ns]\n"
    "          [--post N|Ns] [--single|--count K] [--holdoff S]]\n"
    "      samples three channels as the window's Run does and writes the track (- is\n"
    "      standard output, as CSV); Ctrl-C or a closed terminal stops early and still\n"
    "      writes it. While it runs the track is kept in FILE.journal, so that a kill loses\n"
    "      at most a second. LINK is serial:COMn[@RATE[,8N1]], tcp:HOST[:PORT] (port 9016\n"
    "      by default), usb:USBn, modbus-tcp:HOST[:PORT][/UNIT] (port 502, unit 1 by\n"
    "      default) or modbus-rtu:COMn[@RATE[,8E1]][/UNIT]. Modbus channels are HRn, IRn\n"
    "      (DINT and REAL take two registers, in --word-order, high word first by\n"
    "      default), COn, DIn or HRn.b (BOOL); the host times the samples and says the\n"
    "      rate and jitter it achieved.\n"
    "      With --trigger COND (up to four, joined by --and, the default, or --or) only\n"
    "      what surrounds a trigger is kept: --pre and --post samples before and after it\n"
    "      (N samples or Ns seconds), --single (the default) or --count K captures, each a\n"
    "      run of its own, --holdoff S seconds after a trigger in which no other counts.\n"
    "      --pre and --post keep at most 7200000 samples each (the track's limit).\n"
    "      COND is X, Y, Z or SPEED (the path speed, units a second) with >LEVEL, <LEVEL,\n"
    "      rises LEVEL, falls LEVEL (after being beyond it by --hysteresis H), in LOW..HIGH\n"
    "      or out LOW..HIGH, as in --trigger \"SPEED<100\" or --trigger \"X rises 0\".\n"
    "  convert IN OUT\n"
    "      a track from .data, .csv or .journal to .data or .csv, as Export Data writes it\n"
    "      (a name ending in \"data\" is the state format, any other CSV).\n"
    "  info [--json] FILE\n"
    "      channels, points, index range, runs, samples lost and where, bounds per axis,\n"
    "      duration and the samples a second achieved over the ticks the runs spanned.\n"
    "  ports\n"
    "      the serial ports (COMn) and USB devices (USBn) with their device paths.\n"
    "  circle [--plane XY] [--run N] [--from I] [--to J] [--nominal R] [--json] FILE\n"
    "      the circle test of the track in a plane (XY, XZ, YX, YZ, ZX, ZY), on run N of the\n"
    "      file (from 1; the last by default; a run starts where the indexes start again),\n"
    "      on its samples with index I to J: least-squares center and radius, circular\n"
    "      deviation G, radial deviations F max and F min against R (the fitted radius by\n"
    "      default), direction, reversal spikes at 0, 90, 180 and 270 degrees; then the\n"
    "      ISO 230-4 figures without the approach, leaving and overshoot: each direction's\n"
    "      turns and G, G of both directions, hysteresis H, arc covered, feed, samples a degree.\n"
    "  contour --reference REF [--plane XY] [--run N] [--align none|fit]\n"
    "          [--corner-distance D] [--json] TRACK\n"
    "      the contour error of the track against a reference path (G-code: G0-G3, G17-G21,\n"
    "      G90, G91; a .dxf drawing; a .csv of points; or a .data recording, whose last\n"
    "      run is the reference, thinned where it stood still, as the window's Ghost): each\n"
    "      point's signed distance to the path, positive to the left of its direction; max,\n"
    "      min and RMS for the run and per element; at each corner the distance from the\n"
    "      programmed corner to the path (an overshoot positive, a cut corner negative) and\n"
    "      the largest error within D of it (a hundredth of the reference's length by\n"
    "      default). --align fit finds the offset and rotation of the track first.\n"
    "\n"
    "  --help, --version\n"
    "\n"
    "Exit codes: 0 done, 1 usage, 2 link failure, 3 file error, 4 no circle, 5 reference\n"
    "unreadable, 6 no trigger before the run ended.\n";

// Of a type that a signal handler may write while the main flow reads it. It goes from 0 to 1 and
// is not set back, so one signal is enough to end a recording.
volatile std::sig_atomic_t g_stop = 0;

// Does no more than set the flag, because very few calls are allowed inside a signal handler; the
// saving is left to Record once RecordRun has returned.
void OnStopSignal(int) {
    g_stop = 1;
}

// Writes to stderr, so that standard output carries nothing but the track or the report. It hands
// the code back, which lets a command say its reason and end in a single return statement.
int Fail(int code, const QString& text) {
    std::fprintf(stderr, "kestrace-cli: %s\n", text.toLocal8Bit().constData());
    return code;
}

// For mistakes in the command line: points to the help and gives exit code 1 in each case.
int Usage(const QString& text) {
    std::fprintf(stderr, "kestrace-cli: %s (see kestrace-cli --help)\n",
                 text.toLocal8Bit().constData());
    return EXIT_USAGE;
}

// What a journal read on its own could not give, a line each.
QStringList JournalLosses(const tagTrackFile& file) {
    // The list stays empty when all three counters are zero, so callers can loop over it without
    // asking first. Convert prints the lines to stderr, while Info adds them to its text.
    QStringList lines;
    if (file.nJournalLostPoints > 0) {
        lines << QStringLiteral("%1 points of the journal cannot be read")
                     .arg(file.nJournalLostPoints);
    }
    if (file.nJournalTornPoints > 0) {
        lines << QStringLiteral("%1 points at the journal's end cannot be read (its last write "
                                "was cut short)")
                     .arg(file.nJournalTornPoints);
    }
    if (file.nJournalUnfinishedImport > 0) {
        lines << QStringLiteral("an import of %1 points was not completed and is left out")
                     .arg(file.nJournalUnfinishedImport);
    }
    return lines;
}

// Turns a failed write into exit code 3 with the fault's own description, so that Convert can
// return the result directly.
int Save(const QString& path, tagTrackFile& file) {
    tagStorageFault fault;
    if (!SaveTrackFile(path, file, fault)) { // "-" is standard output
        return Fail(EXIT_FILE, fault.Describe());
    }
    return EXIT_DONE;
}

// Where the recording is kept while it runs: beside a regular file, else in the state folder.
QString RecordJournalPath(const QString& out, bool special) {
    // The suffix is added to the whole name: run.csv is kept in run.csv.journal, and run.data in
    // run.data.journal.
    if (!special) {
        return out + QStringLiteral(".journal");
    }
    // Standard output or a device has no place beside it for a journal. The process number in the
    // name keeps two recordings that run at the same time from sharing one.
    const QString folder = QFileInfo(CLogFile::DefaultPath()).path();
    g_fCreateAllDir(folder);
    return folder + QStringLiteral("/record-%1.journal").arg(::getpid());
}

// The journal of a recording: every poll's points, so that a kill loses at most a second.
class CRecordJournal {
public:
    // 0 or the system's error number.
    int Create(const QString& path, const tagStateFields& fields) {
        // The path is kept for messages and for Remove, and the fields are what Append compares
        // the later ones with.
        m_path = path;
        m_fields = fields;
        // The header, an empty base record and the fields are joined into one block and handed
        // over at creation, so the points that Append adds later come after a complete beginning.
        std::vector<std::uint8_t> first = kestrace::journal::EncodeHeader();
        for (const auto& record :
             {kestrace::journal::BaseRecord({}), kestrace::journal::FieldsRecord(fields)}) {
            first.insert(first.end(), record.begin(), record.end());
        }
        // Another record to the same file, started since the check, keeps its journal.
        return m_writer.Create(QFile::encodeName(path).toStdString(), first, true);
    }
    // Called with the whole track and the number n of points just added at its end. n must not
    // exceed the track's size, as both subtractions below are unsigned.
    void Append(const tagTrackFile& file, std::size_t n) {
        // A new fields record is needed only when the period or its marks differ from those last
        // journaled; otherwise just the points are added.
        if (file.fields.nPeriod != m_fields.nPeriod || file.periods.Marks() != m_marks) {
            // The period the PLC granted, to the eighth of a millisecond, counted back from
            // the points that follow.
            m_fields = file.fields;
            m_marks = file.periods.Marks();
            // The number of points that came before this batch. With 1000 points in the track and
            // n of 40 it is 960, and a mark whose first point is 900 is stored as 60 points back.
            const std::uint64_t before = file.track.GetSize() - n;
            std::vector<tagPeriodMark> back;
            for (const tagPeriodMark& m : m_marks) {
                // A mark that begins inside the new batch has no distance back: with 960 points
                // before, one at 980 would make the unsigned subtraction wrap to a huge number.
                if (m.nFirst <= before) {
                    back.push_back({before - m.nFirst, m.dPeriodMs});
                }
            }
            // Has to go in ahead of the points, since the distances in it are counted back from
            // the points that follow.
            m_writer.Append(kestrace::journal::FieldsRecord(m_fields, &back));
        }
        // Takes the last n points of the track, which must therefore hold them already.
        m_writer.Append(kestrace::journal::PointsRecord(kestrace::journal::RecordType::Points,
                                                        file.track, file.track.GetSize() - n, n));
    }
    void Close() { m_writer.Close(); }
    const QString& Path() const { return m_path; }
    // Once, when the journal has stopped taking points: why, as a line.
    QString TakeFailure() {
        const int error = m_writer.TakeFailure();
        return error ? tagStorageFault::System(m_path, "write", error).Describe() : QString();
    }
    // Asked by Record after a failed save, to decide whether the journal can stand in for the
    // output file.
    int Failure() const { return m_writer.Failure(); }
    // How much of the recording survives in the journal after it stopped taking points; Record
    // uses it to say how many are lost.
    std::uint64_t PointsOnDisk() const { return m_writer.DurablePoints(); }
    // Removes it once what it held is written elsewhere; a journal left behind would make the
    // next record to the same file refuse to start, so a failure is said.
    void Remove() {
        // A journal that is gone already is the wanted outcome, so ENOENT is not reported.
        if (kestrace::io::Unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT) {
            std::fprintf(stderr, "kestrace-cli: %s; remove it before recording to the same file\n",
                         tagStorageFault::System(m_path, "remove", errno)
                             .Describe()
                             .toLocal8Bit()
                             .constData());
        }
    }

private:
    kestrace::journal::JournalWriter m_writer;
    QString m_path;
    // Empty at the start, so the first batch that comes with marks writes a fields record.
    std::vector<tagPeriodMark> m_marks; // as last journaled
    tagStateFields m_fields;
};

// Runs in a fixed order: check the output, create the journal, sample, close the journal, save the
// track, remove the journal. The journal is removed only when the track has been written or when
// the run gave nothing to keep; in the other cases it stays as the remaining copy.
int Record(const QStringList& args) {
    QString error;
    const auto options = ParseRecordOptions(args, error);
    if (!options) {
        return Usage(error);
    }
    // The output is made sure of before the PLC is asked for anything.
    const QString out = options->strOut;
    const QFileInfo outInfo(out);
    const bool standardOutput = CSafeFile::IsStandardOutput(out);
    if (!standardOutput && outInfo.isDir()) {
        return Fail(EXIT_FILE,
                    out +
                        QStringLiteral(": is a folder; --out names a file. Nothing was recorded"));
    }
    // Something that exists but is no regular file, such as a pipe or a device, is special, and so
    // is standard output. A name that does not exist yet counts as a regular file.
    const bool special = standardOutput || (outInfo.exists() && !outInfo.isFile());
    // A special output is asked directly whether it can be written. For a regular one, creating
    // the journal in the same folder shows early whether the folder takes new files.
    if (special && !standardOutput && !outInfo.isWritable()) {
        return Fail(EXIT_FILE, out + QStringLiteral(": cannot be written (permission denied); "
                                                    "nothing was recorded"));
    }
    const QString journalPath = RecordJournalPath(out, special);
    // Checked before the journal is created and before anything is sampled, so a refusal here
    // leaves the earlier recording and the output untouched.
    if (QFileInfo::exists(journalPath)) {
        // The only copy of an earlier recording, perhaps one that was killed: never replaced.
        return Fail(EXIT_FILE,
                    QStringLiteral("%1 exists: it holds an earlier recording that was not "
                                   "written to %2. Recover it with: kestrace-cli convert %1 %2, "
                                   "then remove %1 (or move it away to record now). Nothing "
                                   "was recorded")
                        .arg(journalPath, out));
    }
    if (!special) {
        // Left by a record killed while it wrote (an hour is past any save still under way).
        RemoveStaleSafeFileTemps(out, QDateTime::currentSecsSinceEpoch() - 3600);
    }
    CRecordJournal journal;
    // Any number but zero is the system's error. Nothing has been sampled yet, so ending here
    // loses no data.
    if (const int failure = journal.Create(journalPath, RecordFields(*options))) {
        return Fail(
            EXIT_FILE,
            QStringLiteral("%1 cannot be written: %2; nothing was recorded")
                .arg(out, tagStorageFault::System(journal.Path(), "create", failure).Describe()));
    }
    // The progress line is rewritten in place, which makes sense only on a terminal; with stderr
    // sent to a file, progress stays empty and no such lines pile up there.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    RecordProgress progress;
    if (terminal) {
        progress = [](std::size_t points, double seconds) {
            // The carriage return goes back to the start of the line, and the blanks at the end
            // cover what a longer earlier text left behind. The rate is the average since the
            // start: 5000 points after 2.5 s show as 2000/s. At zero seconds it shows 0 instead of
            // dividing.
            std::fprintf(stderr, "\r%zu points  %.0f/s  %.1f s   ", points,
                         seconds > 0 ? double(points) / seconds : 0.0, seconds);
        };
    }
    // Called for its effect alone, ahead of the run; Destroy below is its counterpart.
    CCommunicater::Instance();
    tagTrackFile file;
    std::string failure;
    // The stop flag goes in with the options, so that a signal ends the sampling but not the
    // process, and the code below still gets to save the track. The callbacks hold references to
    // locals of this function and are meant for use during this call only.
    const EnumRecordResult result = RecordRun(
        *options, file, g_stop, progress, failure,
        [&](const tagTrackFile& recorded, std::size_t n) {
            // Each batch goes to the journal as it arrives, with n the number of newest points.
            journal.Append(recorded, n);
            // A journal that fails does not end the recording, because the track in memory is
            // still whole. The user is told that the final save is now what everything depends on.
            const QString stopped = journal.TakeFailure();
            if (!stopped.isEmpty()) {
                std::fprintf(stderr,
                             "%skestrace-cli: %s; the recording goes on in memory and is kept "
                             "only if %s can be written at the end\n",
                             terminal ? "\n" : "", stopped.toLocal8Bit().constData(),
                             out.toLocal8Bit().constData());
            }
        },
        [&](const std::string& text) {
            // On a terminal the cursor stands at the end of the progress line, so a line break
            // comes first to keep the message apart from it.
            std::fprintf(stderr, "%skestrace-cli: %s\n", terminal ? "\n" : "", text.c_str());
        });
    // Read before Destroy, while the communicater that did the counting still exists.
    const std::uint64_t lostByPlc = CCommunicater::LostSamples();
    CCommunicater::Destroy();
    // Closed before its failure state and its point count are used below, and before the file may
    // be removed.
    journal.Close();
    if (terminal) {
        std::fputc('\n', stderr);
    }
    // For this and the next two results there is nothing to keep. The journal must go all the
    // same, or the next record to the same file would refuse to start.
    if (result == EnumRecordResult::NotStarted) {
        journal.Remove();
        return Fail(EXIT_LINK, QStringLiteral("link failure, nothing recorded: ") +
                                   QString::fromStdString(failure));
    }
    if (result == EnumRecordResult::Refused) {
        journal.Remove();
        return Fail(EXIT_USAGE,
                    QString::fromStdString(failure) + QStringLiteral("; nothing was recorded"));
    }
    // The output file is left untouched here: neither created nor replaced by an empty track.
    if (result == EnumRecordResult::NotTriggered) {
        journal.Remove();
        return Fail(EXIT_NOT_TRIGGERED,
                    QStringLiteral("the run ended before the trigger; nothing was captured and "
                                   "%1 was not written")
                        .arg(out));
    }
    const tagTrackSummary summary = SummarizeTrack(file);
    // Both numbers describe the same losses, so the larger one is taken; a sum would count samples
    // twice. With 12 found in the track and 15 from the communicater, 15 is said. The number of
    // gaps comes from the track alone.
    const std::uint64_t lost = std::max<std::uint64_t>(summary.nLostSamples, lostByPlc);
    if (lost > 0) {
        std::fprintf(stderr, "kestrace-cli: %llu samples lost in %zu gaps\n",
                     static_cast<unsigned long long>(lost), summary.nLostGaps);
    }
    tagStorageFault fault;
    // The journal still exists at this point, which is why a failed save need not lose the
    // recording.
    if (!SaveTrackFile(out, file, fault)) {
        const std::uint64_t points = file.track.GetSize();
        // The journal took every batch without an error, so it can replace the output completely,
        // and the message tells how to convert it.
        if (journal.Failure() == 0) {
            // The arg calls apply to the literal only, so a percent sign in the fault's
            // description is left alone. The path is filled in last for the same reason.
            return Fail(EXIT_FILE, fault.Describe() +
                                       QStringLiteral("; the recording (%1 points) is kept in %2 "
                                                      "(kestrace-cli convert %2 FILE writes it)")
                                           .arg(points)
                                           .arg(journal.Path()));
        }
        // Neither file has it all: say what is lost, and where the rest is.
        const std::uint64_t kept = std::min<std::uint64_t>(journal.PointsOnDisk(), points);
        // The count is capped at the points recorded, so the subtraction further down cannot wrap.
        // At zero there is no use in pointing the user to the journal.
        if (kept == 0) {
            return Fail(EXIT_FILE,
                        fault.Describe() + QStringLiteral("; the %1 points recorded are lost: the "
                                                          "journal %2 could not keep them either")
                                               .arg(points)
                                               .arg(journal.Path()));
        }
        // With 5000 points recorded and 3200 of them on disk, it says that 1800 are lost and 3200
        // are kept.
        return Fail(EXIT_FILE,
                    fault.Describe() + QStringLiteral("; %1 of the %2 points recorded are lost, "
                                                      "%3 are kept in %4 (kestrace-cli convert "
                                                      "%4 FILE writes them)")
                                           .arg(points - kept)
                                           .arg(points)
                                           .arg(kept)
                                           .arg(journal.Path()));
    }
    // Only now, with the track saved, is the journal no longer needed.
    journal.Remove();
    // A link that failed during the run still leaves a track with the points up to then. It is
    // saved like any other, and the exit code alone tells a script that the run was cut short.
    if (result == EnumRecordResult::LinkFailed) {
        return Fail(EXIT_LINK,
                    QStringLiteral("link failure: ") + QString::fromStdString(failure) +
                        QStringLiteral(" (%1 points written)").arg(file.track.GetSize()));
    }
    return EXIT_DONE;
}

// The formats follow from the two names. A journal with losses is converted as far as it can be
// read, and the exit code is still 0 once the output is written; the losses appear on stderr only.
int Convert(const QStringList& args) {
    if (args.size() != 2) {
        return Usage(QStringLiteral("convert takes IN and OUT"));
    }
    tagTrackFile file;
    tagStorageFault fault;
    if (!LoadTrackFile(args[0], file, fault)) {
        return Fail(EXIT_FILE, fault.Describe());
    }
    // What a journal could not give is said: the output lacks it.
    for (const QString& line : JournalLosses(file)) {
        std::fprintf(stderr, "kestrace-cli: %s: %s\n", args[0].toLocal8Bit().constData(),
                     line.toLocal8Bit().constData());
    }
    return Save(args[1], file);
}

// Takes the list by value because it removes the option from it.
int Info(QStringList args) {
    // Removing the option wherever it stands lets it come before or after the file name; giving it
    // twice does no harm.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.size() != 1) {
        return Usage(QStringLiteral("info takes one FILE"));
    }
    tagTrackFile file;
    tagStorageFault fault;
    if (!LoadTrackFile(args[0], file, fault)) {
        return Fail(EXIT_FILE, fault.Describe());
    }
    const tagTrackSummary summary = SummarizeTrack(file);
    QString text = json ? SummaryJson(file, summary) : SummaryText(file, summary);
    // The extra lines are plain text and would make the JSON output invalid, so they are added to
    // the text form only.
    if (!json) {
        for (const QString& line : JournalLosses(file)) {
            text += QStringLiteral("damaged: ") + line + QLatin1Char('\n');
        }
    }
    // Reports go out as UTF-8, whereas messages on stderr use the local encoding.
    std::fputs(text.toUtf8().constData(), stdout);
    return EXIT_DONE;
}

// Prints a line for each port with fields separated by tabs: name, path and, if there is one, the
// description. A reader has to expect two or three fields. With no ports nothing is printed and
// the exit code is still 0.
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

// Chooses a run, limits the selection to it, computes the circle and then the ISO figures, and
// prints both in one report.
int Circle(const QStringList& args) {
    QString error;
    const auto options = ParseCircleOptions(args, error);
    if (!options) {
        return Usage(error);
    }
    tagTrackFile file;
    tagStorageFault fault;
    if (!LoadTrackFile(options->strFile, file, fault)) {
        return Fail(EXIT_FILE, fault.Describe());
    }
    // Indexes start again at every run: one run is chosen first, the last by default.
    const std::vector<kestrace::analysis::TrackRun> runs = kestrace::analysis::FindRuns(file.track);
    // Runs are numbered from 1, so the number of runs is also the number of the last one: with
    // three runs and no --run, it is 3. A track without runs gives 0.
    const int run = options->nRun > 0 ? options->nRun : int(runs.size());
    // Asking for run 4 of 3 is refused. An empty track passes when no run was named, since 0 is
    // not above 0.
    if (run > int(runs.size())) {
        return Usage(QStringLiteral("%1 holds %2 runs; there is no run %3")
                         .arg(options->strFile)
                         .arg(runs.size())
                         .arg(run));
    }
    // The index limits and the run's limits are set separately: dwFrom and dwTo come from the
    // options, nFirst and nLast from the chosen run.
    kestrace::analysis::PathSelection selection;
    selection.nPlane = options->nPlane;
    selection.dwFrom = options->dwFrom;
    selection.dwTo = options->dwTo;
    // Run 0 has no entry to look up and must not reach the subtraction; the selection then keeps
    // its initial limits.
    if (run > 0) {
        selection.nFirst = runs[std::size_t(run - 1)].nFirst;
        selection.nLast = runs[std::size_t(run - 1)].nLast;
    }
    tagCircleReport report;
    // Has to come before the ISO evaluation below, which is given a pointer to this result.
    report.circle = RunCircleTest(file.track, selection, options->dNominal);
    // The run's own period; a CSV track does not say one: no feed is made up for it.
    report.dPeriodMs =
        kestrace::analysis::SelectionPeriod(TrackFilePeriods(file), selection, file.track.GetSize())
            .dPeriodMs;
    report.iso =
        kestrace::analysis::RunCircleIso(file.track, selection, report.dPeriodMs, &report.circle);
    // Lets the report say which run was used and how many the file holds.
    const tagCircleRun which{run, int(runs.size())};
    const QString text = options->bJson ? CircleJson(report, options->nPlane, which)
                                        : CircleText(report, options->nPlane, which);
    std::fputs(text.toUtf8().constData(), stdout);
    // The report is printed in either case. Exit code 4 covers both a circle that was not found
    // and an arc too short for the ISO figures, so a script need not parse the text to notice.
    return report.circle.bValid && !report.iso.ArcTooShort() ? EXIT_DONE : EXIT_NO_CIRCLE;
}

// The reference: a recording's last run in the plane (a .data file, as the window's Ghost
// takes it), else a path file.
tagReferenceRead ReadContourReference(const QString& strPath, int nPlane) {
    // The ending is compared without regard to case, so PART.DATA is read as a recording too.
    // Every other name goes to the path reader.
    if (!strPath.endsWith(QLatin1String(".data"), Qt::CaseInsensitive)) {
        return ReadReferenceFile(strPath);
    }
    tagReferenceRead out;
    tagTrackFile file;
    tagStorageFault fault;
    // Contour puts the reference's name in front of the message. The path and the two characters
    // after it are therefore cut from the description: with a path of 8 characters the text is
    // taken from position 10.
    if (!LoadTrackFile(strPath, file, fault)) {
        // The path is said before the fault already.
        out.fault =
            kestrace::analysis::MakeRefFault(kestrace::analysis::RefFaultKind::RecordingUnreadable,
                                             {fault.Describe().mid(fault.strPath.size() + 2)});
        return out;
    }
    auto ghost = kestrace::analysis::GhostOfLastRun(file.track, nPlane);
    // No ghost and a ghost without elements are treated alike, since neither gives a path to
    // measure against.
    if (!ghost || ghost->path.elements.empty()) {
        out.fault =
            kestrace::analysis::MakeRefFault(kestrace::analysis::RefFaultKind::RecordingStill);
        return out;
    }
    // The ghost is local and not used again, so its path is moved rather than copied.
    out.path = std::move(ghost->path);
    // Set only once the path is in place; the two returns above leave it unset and carry a fault
    // instead.
    out.bOk = true;
    return out;
}

// Reads the reference first and the track second, so an unreadable reference ends the command with
// its own exit code before the track is opened.
int Contour(const QStringList& args) {
    QString error;
    const auto options = ParseContourOptions(args, error);
    if (!options) {
        return Usage(error);
    }
    // A negative plane means that none was given; for reading a recording it becomes plane 0.
    const tagReferenceRead reference =
        ReadContourReference(options->strReference, std::max(0, options->nPlane));
    // The line number is added only when it is above zero, as a fault need not belong to a line of
    // the file.
    if (!reference.bOk) {
        return Fail(EXIT_REFERENCE,
                    options->strReference +
                        (reference.fault.nLine > 0
                             ? QStringLiteral(", line %1: ").arg(reference.fault.nLine)
                             : QStringLiteral(": ")) +
                        reference.Error());
    }
    // Notes do not stop the command. They go to stderr so that a JSON report on standard output
    // stays valid.
    for (const QString& note : reference.Notes()) {
        std::fprintf(stderr, "%s: %s\n", options->strReference.toLocal8Bit().constData(),
                     note.toLocal8Bit().constData());
    }
    tagTrackFile file;
    tagStorageFault fault;
    if (!LoadTrackFile(options->strFile, file, fault)) {
        return Fail(EXIT_FILE, fault.Describe());
    }
    const std::vector<kestrace::analysis::TrackRun> runs = kestrace::analysis::FindRuns(file.track);
    // Chosen as in Circle: the number of the last run by default, and 0 for a track without runs.
    const int run = options->nRun > 0 ? options->nRun : int(runs.size());
    if (run > int(runs.size())) {
        return Usage(QStringLiteral("%1 holds %2 runs; there is no run %3")
                         .arg(options->strFile)
                         .arg(runs.size())
                         .arg(run));
    }
    kestrace::analysis::PathSelection selection;
    // Without --plane the track is measured in the plane of the reference, so that both are
    // compared in the same one.
    selection.nPlane = options->nPlane >= 0 ? options->nPlane : reference.path.nPlane;
    if (run > 0) {
        selection.nFirst = runs[std::size_t(run - 1)].nFirst;
        selection.nLast = runs[std::size_t(run - 1)].nLast;
    }
    tagContourReport report;
    // Points into the local reference, so the report must not outlive this function; its text is
    // made below while the reference still exists.
    report.pReference = &reference.path;
    report.nPlane = selection.nPlane;
    report.nRun = run;
    report.nRuns = int(runs.size());
    // The fit is tried only with --align fit, and its offset and rotation are written into the
    // report. Otherwise the alignment keeps its initial value.
    if (options->bFit && !kestrace::analysis::FitAlignment(file.track, selection, reference.path,
                                                           report.alignment)) {
        return Fail(EXIT_FILE, QStringLiteral("the alignment cannot be fitted: fewer than three "
                                              "points chosen, or they do not fix it"));
    }
    kestrace::analysis::ContourOptions contour;
    // The calculation uses the very alignment that the report holds, so the printed offset and
    // rotation match the printed errors.
    contour.alignment = report.alignment;
    contour.dCornerDistance = options->dCornerDistance;
    report.result = RunContourError(file.track, selection, reference.path, contour);
    const QString text = options->bJson ? ContourJson(report) : ContourText(report);
    std::fputs(text.toUtf8().constData(), stdout);
    // The size of the error has no influence on the exit code; a script that checks a tolerance
    // has to read the figures.
    return EXIT_DONE;
}

} // namespace

// Sets up the signals, creates the application object, takes the command off the arguments and
// returns what its function returns as the exit code.
int main(int argc, char** argv) {
    // Before anything else, so that an early Ctrl-C still ends a record cleanly; the other
    // commands keep the default (Ctrl-C ends them).
    if (argc > 1 && std::strcmp(argv[1], "record") == 0) {
        std::signal(SIGINT, &OnStopSignal);
        std::signal(SIGTERM, &OnStopSignal);
        std::signal(SIGHUP, &OnStopSignal); // a closed terminal or a dropped session
        std::signal(SIGPIPE, SIG_IGN);      // a reader gone: the write fails and is told
    }
    // Past a file size limit (ulimit -f) a write fails with EFBIG and is told with its file,
    // rather than the process ending without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Needed before the arguments are asked for below; it keeps referring to argc and argv, which
    // live as long as main does.
    QCoreApplication app(argc, argv);
    // The command says a link failure itself, once; QT_LOGGING_RULES can still show the log.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrace.link.warning=false"));
    QStringList args = QCoreApplication::arguments();
    // Drops the program's name. Once the command is taken off as well, each function sees nothing
    // but its own arguments.
    args.removeFirst();
    // Has to come before takeFirst, which must not be called on an empty list.
    if (args.isEmpty()) {
        return Usage(QStringLiteral("no command"));
    }
    const QString command = args.takeFirst();
    // Recognised only in the place of the command. Help that was asked for goes to standard output
    // with exit code 0, unlike a usage error.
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
    if (command == QLatin1String("contour")) {
        return Contour(args);
    }
    return Usage(QStringLiteral("unknown command: ") + command);
}
