// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzz targets' seed corpora, each file a small valid input made by the system's
// own writers where it has one, and reads every seed back through its reader: a seed that
// is refused would keep the fuzzer at the door. Run once after a format changes and commit
// what changed: build/bin/fuzz_seeds tests/fuzz/corpus
// Only the files named here are written; regression cases added by hand stay as they are.

#include "acquisition/TriggerSetup.h"
#include "cli/TriggerOptions.h"
#include "lib/communicater/modbus/ModbusElement.h"
#include "lib/communicater/protocol/Frame.h"
#include "lib/communicater/protocol/Messages.h"
#include "storage/JournalFormat.h"
#include "storage/ReferenceDxf.h"
#include "storage/ReferenceFile.h"
#include "storage/StateDocument.h"
#include "storage/TrackCsvFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Root of the corpus tree. main sets it before the first seed function runs, and Write puts one
// folder per target under it.
QString g_root;

// Ends the whole run with status 1 at the first seed that goes wrong, so callers need no error
// path after it. Files written before that point stay in the corpus.
[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", qPrintable(what));
    std::exit(1);
}

// One seed: the target's leading bytes (what its first byte selects), then the input.
void Write(const char* target, const char* name, const QByteArray& bytes) {
    // The target's name is the folder, so Write("frame", "payload-poll", ...) lands in
    // frame/payload-poll under the root.
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    // mkpath creates missing parents too and succeeds when the folder is already there, so it can
    // run before each file.
    if (!QDir().mkpath(dir)) {
        Fail(QStringLiteral("cannot make ") + dir);
    }
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    // Truncating matters when a seed gets shorter: without it the tail of the earlier file would
    // stay behind the new bytes. A short write counts as a failure, like a refused open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        Fail(QStringLiteral("cannot write ") + file.fileName());
    }
}

// Puts the target's selector byte before the input. The cast keeps the bit pattern, so 0xFF
// arrives as 0xFF even where char is signed.
QByteArray Prefixed(std::uint8_t first, const QByteArray& bytes) {
    return QByteArray(1, char(first)) + bytes;
}

// Copies the bytes with an explicit length, so zero bytes inside a frame or record survive and the
// result does not depend on the vector's lifetime.
QByteArray ToQt(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Opened without the text flag, so line ends come back exactly as the writer left them.
QByteArray ReadBack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read ") + path);
    }
    return file.readAll();
}

// A part of a circle and a short line, as a machine gives them.
CTrackStore SmallTrack(std::size_t n, double radius) {
    // Steps of 0.3 rad round the circle while the last coordinate climbs 0.5 a point. With radius
    // 20, point 1 is about (19.11, 5.91, 0.5). A count of 0 gives an empty track, which the
    // header-only and empty seeds rely on.
    CTrackStore track;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 0.3 * double(i);
        track.Add({std::uint32_t(i), radius * std::cos(a), radius * std::sin(a), 0.5 * double(i)});
    }
    return track;
}

// --- the protocol -------------------------------------------------------------------------

void FrameSeeds() {
    using namespace kestrace::protocol;
    // Three channels of different types, one of them with element type 17, so the request holds
    // entries of more than one shape.
    OscilloSetRequest set;
    set.period = 160;
    set.channels = {{0, GCM_INT, "D0"}, {17, GCM_DINT, "AXIS1"}, {0, GCM_REAL, "D200"}};
    // Two sample indexes with three channels each need 2 x 3 = 6 words. The second sample carries
    // the edge patterns: all bits set, only the top bit set, and 1.0 as a 32-bit float. Change the
    // channels or indexes and the word count must follow.
    PollReply poll;
    poll.channels = 3;
    poll.flags = kPollMore;
    poll.indexes = {7, 8};
    poll.words = {1, 2, 3, 0xFFFFFFFFu, 0x80000000u, 0x3F800000u};
    // One request addresses the whole element, the next one bit 3 of the same element, so both
    // forms of the bit field are encoded.
    const ElemRequest write{GCM_INT, "D", 100, kNoBit, "-123"};
    const ElemRequest bit{GCM_BOOL, "D", 100, 3, "ON"};
    // The payloads in the order of the target's decoders.
    const std::vector<std::pair<Bytes, const char*>> payloads = {
        {Encode(set), "oscillo-set"},
        {Encode(OscilloRunRequest{true, 160}), "oscillo-run"},
        {Encode(PollRequest{42, kMaxPollSamples}), "poll"},
        {EncodeElemWrite(write), "elem-write"},
        {EncodeElemRead(bit), "elem-read-bit"},
        {Encode(StateReply{1, 2, 0x0103, 123456}), "state-reply"},
        {EncodeProbeReply(EncodeSerialFormat(8, 1, 2)), "probe-reply"},
        {EncodePeriodReply(160), "period-reply"},
        {Encode(poll), "poll-reply"},
        {EncodeValueReply("3.25"), "value-reply"},
        {EncodeStatusOnly(ST_BAD_ELEMENT), "status"},
    };
    // A first byte of 22 + k gives the payload to decoder k alone.
    // Each decoder must take its payload.
    const bool decoded[] = {
        DecodeOscilloSet(payloads[0].first).has_value(),
        DecodeOscilloRun(payloads[1].first).has_value(),
        DecodePoll(payloads[2].first).has_value(),
        DecodeElemWrite(payloads[3].first).has_value(),
        DecodeElemRead(payloads[4].first).has_value(),
        DecodeStateReply(payloads[5].first).has_value(),
        DecodeProbeReply(payloads[6].first).has_value(),
        DecodePeriodReply(payloads[7].first).has_value(),
        DecodePollReply(payloads[8].first).has_value(),
        DecodeValueReply(payloads[9].first).has_value(),
        ReplyStatus(payloads[10].first) == ST_BAD_ELEMENT,
    };
    // payloads and decoded run in parallel: entry k of one must belong to entry k of the other. A
    // payload added in the middle also shifts the numbers used in exchanges below.
    for (std::size_t k = 0; k < payloads.size(); ++k) {
        if (!decoded[k]) {
            Fail(QStringLiteral("the payload seed is refused: ") +
                 QLatin1String(payloads[k].second));
        }
        // The poll request is entry 2, so its first byte is 24 and its file is payload-poll.
        Write("frame", (std::string("payload-") + payloads[k].second).c_str(),
              Prefixed(std::uint8_t(22 + k), ToQt(payloads[k].first)));
    }
    // A stream of frames through the assembler, in chunks of 1 and of 106 bytes.
    const std::pair<std::uint8_t, std::vector<std::size_t>> exchanges[] = {
        {kestrace::protocol::CMD_OSCILLO_SET, {0, 10}},
        {kestrace::protocol::CMD_OSCILLO_RUN, {1, 7}},
        {CMD_SAMPLE_POLL, {2, 8}},
        {CMD_ELEM_WRITE, {3, 10}},
        {CMD_ELEM_READ, {4, 9}},
        {CMD_STATE_QUERY, {5}},
        {CMD_SERIAL_PROBE, {6}},
    };
    // Collects whole exchanges, a request followed by its reply, then two replies alone: 12 frames
    // in all. The numbers in exchanges index payloads, and the status reply at 10 serves two
    // commands.
    QByteArray stream;
    std::uint8_t sequence = 0;
    for (const auto& [command, which] : exchanges) {
        for (std::size_t w : which) {
            Frame frame;
            frame.command = command;
            // The counter moves on with each frame, so the stream carries 0 to 11 and a reply has
            // a different number from its request.
            frame.sequence = sequence++;
            // Payloads 0 to 4 are requests and 5 to 10 are replies, so this limit holds only while
            // the payloads keep that order.
            frame.reply = w >= 5;
            frame.payload = payloads[w].first;
            stream += ToQt(EncodeFrame(frame));
        }
    }
    Write("frame", "stream-bytewise", Prefixed(0, stream));
    Write("frame", "stream-chunks", Prefixed(15, stream));
    // A damaged frame (its CRC) before an intact one: the assembler searches on.
    QByteArray damaged = stream.left(40);
    // One flipped bit is enough to break the check. The change touches only the 40-byte copy, so
    // the full stream appended below is still intact.
    damaged[12] = char(damaged[12] ^ 0x40);
    Write("frame", "stream-damaged", Prefixed(3, damaged + stream));
}

// --- the state file, the CSV track and the journal ---------------------------------------

tagStateFields ModbusFields() {
    // Whatever is not set here keeps the defaults of tagStateFields. The three channels mix a
    // 32-bit integer, a real and a single bit. This set-up serves the state seed without points,
    // the header-only CSV and the second set-up in the journal.
    tagStateFields f;
    f.nInterface = INTERFACE_MODBUS;
    f.nPeriod = 5;
    f.arrElems = {{QStringLiteral("HR0"), 0, GCM_DINT, 0},
                  {QStringLiteral("IR4"), 0, GCM_REAL, 0},
                  {QStringLiteral("HR8.3"), 0, GCM_BOOL, 0}};
    f.nPlane = 3;
    f.bEqualScale = 1;
    return f;
}

// Two axis channels, which carry element type 17, beside an ordinary one. Only two entries of the
// axis range are changed, so the seed mixes set and default limits. The CSV export reuses these
// channels for its axis headings.
tagStateFields AxisFields() {
    tagStateFields f;
    f.nInterface = INTERFACE_ETHERNET;
    f.arrElems = {{QStringLiteral("AXIS1"), 17, GCM_DINT, 0},
                  {QStringLiteral("AXIS2"), 17, GCM_DINT, 0},
                  {QStringLiteral("D100"), 0, GCM_REAL, 0}};
    f.dAxisRange[0] = -50.0;
    f.dAxisRange[3] = 50.0;
    f.bAutoAdjust = 0;
    f.bMaximized = 1;
    return f;
}

// Saves, loads and only then copies each case into the corpus. The cases share one scratch file,
// so each must be read back before the next save replaces it.
void StateSeeds(const QString& scratch) {
    const struct {
        const char* name;
        tagStateFields fields;
        std::size_t points;
    } cases[] = {
        {"serial-circle", tagStateFields{}, 24},
        {"modbus-empty", ModbusFields(), 0},
        {"ethernet-axes", AxisFields(), 5},
    };
    // Covers a default set-up with points, one with none, and axis channels with a few points.
    for (auto c : cases) {
        const QString path = scratch + QStringLiteral("/seed.data");
        const CTrackStore track = SmallTrack(c.points, 20.0);
        tagStorageFault fault;
        if (!SaveStateFile(path, c.fields, track, fault)) {
            Fail(QStringLiteral("cannot save the state seed ") + QLatin1String(c.name));
        }
        // Loading goes into fresh objects, so the point count can come only from the file. The
        // check covers that count and the loader's verdict, not the value of each field.
        tagStateFields fields;
        CTrackStore back;
        if (!LoadStateFile(path, fields, back, fault) || back.GetSize() != c.points) {
            Fail(QStringLiteral("the state seed does not load: ") + QLatin1String(c.name));
        }
        // No selector byte here: the seed is the state file exactly as saved.
        Write("state", c.name, ReadBack(path));
    }
}

// The CSV target reads its first byte as the piece size and row limit: 0xFF whole, with a
// limit of 2104 bytes; 0x05 in pieces of 6 bytes.
void CsvSeeds(const QString& scratch) {
    // One scratch file serves both the exports and the sheets below; each pass overwrites it after
    // the last one has been copied out.
    const QString path = scratch + QStringLiteral("/seed.csv");
    const struct {
        const char* name;
        std::vector<tagOscilloElem> elems;
        std::size_t points;
    } exports[] = {
        {"export-d", tagStateFields::DefaultStateChannels(), 12},
        {"export-axes", AxisFields().arrElems, 6},
        {"export-header-only", ModbusFields().arrElems, 0},
    };
    for (const auto& e : exports) {
        if (!WriteTrackCsvFile(path, e.elems, SmallTrack(e.points, 12.5))) {
            Fail(QStringLiteral("cannot export the CSV seed ") + QLatin1String(e.name));
        }
        std::array<tagCsvChannel, kCsvChannels> channels;
        CTrackStore back;
        // The export must come back with the same number of points, including 0 for the file that
        // has only its heading.
        if (!ReadTrackCsvFile(path, channels, back) || back.GetSize() != e.points) {
            Fail(QStringLiteral("the CSV seed does not import: ") + QLatin1String(e.name));
        }
        // The bytes the parser gets: the file reader takes off the byte order mark.
        QByteArray bytes = ReadBack(path);
        // The mark is three bytes long. Left in place, it would be part of the first heading when
        // the target hands the bytes straight to the parser.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes.remove(0, 3);
        }
        Write("csv", e.name, Prefixed(0xFF, bytes));
        // The count of 12 picks out export-d, as the others have 6 and 0. Another export with 12
        // points would overwrite the same pieces file.
        if (e.points == 12) {
            Write("csv", "export-d-pieces", Prefixed(0x05, bytes));
        }
    }
    // As spreadsheets save it: quotes around fields, CRLF, numbers in exponent form, empty
    // fields and a quoted field across a line. (The file reader takes off a byte order mark
    // before the parser sees the bytes.)
    const std::pair<const char*, const char*> sheets[] = {
        {"sheet-quoted-crlf", "\"Index\",\"D0:INT\",\"D1:INT\",\"D2:INT\"\r\n"
                              "\"0\",\"1.5\",\"-2.25\",\"0\"\r\n1,1.5E+02,-3e-1,7\r\n"},
        {"sheet-empty-fields", "Index,D0:REAL,D1:REAL,D2:REAL\n0,0.5,0.25,0\n1,0.75,,0,\n"},
        {"sheet-axis-quoted-newline",
         "Index,\"AXIS1(Input1-ActPosition):DINT\",\"AXIS2(Input1-ActPosition):DINT\",D5:WORD\n"
         "0,100,200,\"3\n4\"\n1,\"1,5\",2,\"\"\"q\"\n"},
    };
    for (const auto& [name, text] : sheets) {
        QFile file(path);
        std::array<tagCsvChannel, kCsvChannels> channels;
        CTrackStore back;
        // The flush is needed because the reader opens the path by itself while this file is still
        // open; buffered text would not be seen. Each sheet must give two points however many
        // lines it has: the axis sheet spans four lines, but the line break inside quotes belongs
        // to a field, leaving a heading and two rows.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0 ||
            !file.flush() || !ReadTrackCsvFile(path, channels, back) || back.GetSize() != 2) {
            Fail(QStringLiteral("the CSV seed does not import: ") + QLatin1String(name));
        }
        Write("csv", name, Prefixed(0xFF, QByteArray(text)));
    }
}

void JournalSeeds() {
    using namespace kestrace::journal;
    // The same header opens each journal below, and the read-back does not count it as a record.
    const Bytes header = EncodeHeader();
    tagFileIdentity base;
    base.bExists = true;
    base.nInode = 123456;
    base.nSize = 4096;
    base.nMtimeNs = 1700000000000000000LL;
    base.bHasContentHash = true;
    base.nContentHash = 0x0123456789ABCDEFull;
    // The same file identity with the hash flagged as absent, for a journal whose base record has
    // no content hash.
    tagFileIdentity oldBase = base;
    oldBase.bHasContentHash = false;
    // 20 points, split below into records of 12 and 8 so that the second one starts at an offset
    // within the track.
    const CTrackStore run = SmallTrack(20, 8.0);
    const CTrackStore loaded = SmallTrack(6, 3.0);
    auto join = [](std::initializer_list<Bytes> parts) {
        QByteArray out;
        for (const Bytes& p : parts) {
            out += ToQt(p);
        }
        return out;
    };
    // The order follows a session: base and set-up, a run in two records, a clear, a new set-up,
    // then an import. The import announces 6 points and the record after it holds exactly those 6.
    const QByteArray session = join({header, BaseRecord(base), FieldsRecord(tagStateFields{}),
                                     PointsRecord(RecordType::Points, run, 0, 12),
                                     PointsRecord(RecordType::Points, run, 12, 8), ClearRecord(),
                                     FieldsRecord(ModbusFields()), ImportBeginRecord(6),
                                     PointsRecord(RecordType::LoadedPoints, loaded, 0, 6)});
    // Read back: every record intact, none damaged.
    std::size_t at = 0;
    // Hands out as much as is asked for, up to what is left, and returns 0 at the end. It works on
    // references to session and at, so both must outlive the reader.
    CReader reader([&](std::uint8_t* buffer, std::size_t n) {
        const std::size_t k = std::min(n, std::size_t(session.size()) - at);
        std::memcpy(buffer, session.constData() + at, k);
        at += k;
        return k;
    });
    RecordType type;
    const std::uint8_t* payload = nullptr;
    std::size_t length = 0;
    int records = 0;
    // The header has to be read before any record. If it is refused the loop does not run, records
    // stays 0 and the check below fails.
    const bool known = reader.ReadHeader();
    while (known && reader.Next(type, payload, length)) {
        ++records;
    }
    // Eight records were joined after the header. The count alone would not show stray bytes
    // between records or a cut end, hence the other two tests. Adding a record to session means
    // changing this number.
    if (records != 8 || reader.DamagedBytes() != 0 || reader.Torn()) {
        Fail(QStringLiteral("the journal seed does not read back"));
    }
    // The first byte is the reader's piece size less one.
    Write("journal", "session", Prefixed(0xFF, session));
    // Pieces of one byte make each header and record arrive split, where 0xFF above gives pieces
    // of up to 256.
    Write("journal", "session-bytewise", Prefixed(0, session));
    Write("journal", "old-base", Prefixed(6, join({header, BaseRecord(oldBase), ClearRecord()})));
    QByteArray torn = session;
    // The cut takes bytes from the end, where the imported points are. This and the two journals
    // after it are spoiled on purpose, so they are written without a read-back.
    torn.chop(30);
    Write("journal", "torn-tail", Prefixed(0xFF, torn));
    QByteArray damaged = session;
    // One flipped bit well inside the session leaves bytes on both sides intact. The offset must
    // stay below the session's length if records are made shorter.
    damaged[200] = char(damaged[200] ^ 0x01);
    Write("journal", "damaged-record", Prefixed(0x3F, damaged));
    QByteArray older = join({header, ClearRecord()});
    // Overwrites the fourth byte of the header with the character 1 and leaves the clear record
    // behind it as it was.
    older[3] = '1';
    Write("journal", "older-version", Prefixed(0xFF, older));
}

// --- the reference paths -----------------------------------------------------------------

// The reference target's first byte: 0 G-code, 1 CSV of points, 2 DXF.
void Reference(const char* name, int kind, const char* text) {
    // The text ends at its first zero byte, so these seeds cannot contain one.
    const QByteArray bytes(text);
    const tagReferenceRead read = kind == 0   ? ReadGCodeReference(bytes)
                                  : kind == 1 ? ReadCsvReference(bytes)
                                              : ReadDxfReference(bytes);
    // The same kind picks the reader here and becomes the selector byte below, so a seed is
    // checked by the reader the target will use on it.
    if (!read.bOk) {
        Fail(QStringLiteral("the reference seed %1 is refused: line %2: %3")
                 .arg(QLatin1String(name))
                 .arg(read.fault.nLine)
                 .arg(read.Error()));
    }
    Write("reference", name, Prefixed(std::uint8_t(kind), bytes));
}

void ReferenceSeeds() {
    // Arcs by centre and by radius. The G3 from (10,0) has its centre at (10,10) and turns a
    // quarter to (20,10). R10 then gives a quarter turn about (20,0) to (30,0). The last arc has a
    // chord of 20, twice its radius, so R-10 is exactly a half turn back to (10,0).
    Reference("gcode-mm-absolute-arcs", 0,
              "%\nO1000 (circle test)\nN10 G21 G90 G17\nN20 G0 X0 Y0\nN30 G1 X10 F1000\n"
              "N40 G3 X20 Y10 I0 J10\nN50 G2 X30 Y0 R10 ; short arc\nN60 G2 X10 Y0 R-10\n"
              "N70 G1 Y-5 S1200 M3\nN80 G0 X0 Y0 T1\n%\n");
    // Distances add up in inches: after the first move the tool is at (1, 0.5), which is 25.4 by
    // 12.7 mm, and the arcs end at (2.5, 1). The last line switches to absolute millimetres, so
    // units and mode change in mid-path.
    Reference("gcode-inch-incremental", 0,
              "G20 G91 G17\nG1 X1.0 Y0.5 F20.\nG3 X1 Y1 R1\nG2 X0.5 Y-0.5 I0.5 J0\n"
              "G90 G21\nG1 X0 Y0\n");
    // The centre offset is K alone, so the centre is X0 Z11. Start and end are both 5.5 from it,
    // which keeps the arc consistent.
    Reference("gcode-planes-zx-yz", 0, "G18 G90\nG0 X0 Z0\nG1 Z5.5\nG2 X5.5 Z11 K5.5\n");
    // J1 from Y1 Z1 puts the centre at Y2 Z1. The end at Y2 Z2 is also 1 away, and
    // counter-clockwise the arc takes three quarters of a turn.
    Reference("gcode-yz", 0, "G19\nG1 Y1 Z1\nG3 Y2 Z2 J1\n");
    // A heading row and a square whose last point repeats the first, so the path is closed.
    Reference("csv-points", 1, "x,y\n0,0\n10,0\n10,10\n0,10\n0,0\n");
    // No heading, semicolons, CRLF and an exponent: 1.5e1 is 15.
    Reference("csv-semicolons", 1, "0;0\r\n1.5e1;-2\r\n20;3\r\n");
    // DXF alternates a group code line and a value line, so an edit must keep the pairs. The line
    // ends at (10,0), where the arc starts: centre (10,5), radius 5, from 270 to 90 degrees. The
    // circle stands apart from both.
    Reference("dxf-line-arc-circle", 2,
              "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n10.0\n21\n"
              "0.0\n31\n0.0\n0\nARC\n8\n0\n10\n10.0\n20\n5.0\n30\n0.0\n40\n5.0\n50\n270.0\n51\n"
              "90.0\n0\nCIRCLE\n8\n0\n10\n30.0\n20\n0.0\n30\n0.0\n40\n2.5\n0\nENDSEC\n0\nEOF\n");
    // A closed polyline of four vertices. Code 42 is the bulge, the tangent of a quarter of the
    // arc's angle: 1.0 makes a half circle from (10,0) to (10,10), and -0.5 a clockwise arc of
    // about 106 degrees on the closing side. The third vertex leaves the code out.
    Reference("dxf-lwpolyline-bulge", 2,
              "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0.0\n20\n0.0\n42\n"
              "0.0\n10\n10.0\n20\n0.0\n42\n1.0\n10\n10.0\n20\n10.0\n10\n0.0\n20\n10.0\n42\n-0.5\n"
              "0\nENDSEC\n0\nEOF\n");
    // The older form, with each vertex an entity of its own up to SEQEND. The bulge 0.414 is close
    // to the tangent of 22.5 degrees, so the first side is a quarter circle; the second is
    // straight.
    Reference("dxf-polyline-vertices", 2,
              "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0.0\n"
              "20\n0.0\n42\n0.414\n0\nVERTEX\n8\n0\n10\n5.0\n20\n5.0\n0\nVERTEX\n8\n0\n10\n10.0\n"
              "20\n0.0\n0\nSEQEND\n8\n0\n0\nENDSEC\n0\nEOF\n");
    // Other sections come before the entities here. The spline's counts must agree with its data:
    // degree 3 and 4 control points need 4 + 3 + 1 = 8 knots. The final line starts at (4,0), the
    // spline's last control point.
    Reference(
        "dxf-spline-leader-header", 2,
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\n"
        "CONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n8\n"
        "71\n3\n72\n8\n73\n4\n74\n0\n40\n0.0\n40\n0.0\n40\n0.0\n40\n0.0\n40\n1.0\n40\n1.0\n"
        "40\n1.0\n40\n1.0\n10\n0.0\n20\n0.0\n30\n0.0\n10\n1.0\n20\n2.0\n30\n0.0\n10\n3.0\n"
        "20\n2.0\n30\n0.0\n10\n4.0\n20\n0.0\n30\n0.0\n0\nLEADER\n8\n0\n71\n1\n72\n0\n76\n"
        "2\n10\n0.0\n20\n0.0\n10\n5.0\n20\n5.0\n0\nLINE\n8\n0\n10\n4.0\n20\n0.0\n11\n8.0\n21\n"
        "0.0\n0\nENDSEC\n0\nEOF\n");
}

// --- the trigger -------------------------------------------------------------------------

// The trigger target reads its bytes as the options of `record`, one a line.
void TriggerSeeds() {
    // Builds the text with the system's own formatter, so these seeds follow a change of its
    // wording. The second number matters for kinds with a range, such as -5 to 5; the others pass
    // 0.
    const auto condition = [](EnumTriggerSource s, EnumTriggerKind k, double a, double b) {
        tagTriggerCondition c;
        c.eSource = s;
        c.eKind = k;
        c.dLevel = a;
        c.dHigh = b;
        return TriggerConditionText(c);
    };
    // The flag tells whether the number is in seconds.
    const auto length = [](double v, bool seconds) {
        return TriggerLengthText(tagTriggerLength{v, seconds});
    };
    const QStringList cases[] = {
        {QStringLiteral("--trigger"), condition(TRIGGER_X, TRIGGER_ABOVE, 100.0, 0.0),
         QStringLiteral("--pre"), length(500, false), QStringLiteral("--post"), length(1.5, true),
         QStringLiteral("--single")},
        {QStringLiteral("--trigger"), condition(TRIGGER_SPEED, TRIGGER_BELOW, 5.0, 0.0),
         QStringLiteral("--trigger"), condition(TRIGGER_Y, TRIGGER_RISING, -2.5, 0.0),
         QStringLiteral("--or"), QStringLiteral("--hysteresis"), QStringLiteral("0.1"),
         QStringLiteral("--holdoff"), QStringLiteral("0.5"), QStringLiteral("--count"),
         QStringLiteral("3")},
        {QStringLiteral("--trigger"), condition(TRIGGER_Z, TRIGGER_ENTERING, -5.0, 5.0),
         QStringLiteral("--trigger"), condition(TRIGGER_X, TRIGGER_LEAVING, 1e-3, 2e6),
         QStringLiteral("--trigger"), condition(TRIGGER_Y, TRIGGER_FALLING, 0.0, 0.0),
         QStringLiteral("--and"), QStringLiteral("--pre"), length(0.02, true),
         QStringLiteral("--post"), length(20, false), QStringLiteral("--count"),
         QStringLiteral("2")},
        {QStringLiteral("x > 10"), QStringLiteral("speed<1e2"), QStringLiteral("Y rises 0"),
         QStringLiteral("z out -1..1"), QStringLiteral("7200000"), QStringLiteral("1440000s")},
    };
    // Names in the order of the cases above; the loop pairs them by index.
    const char* names[] = {"single-above", "normal-speed-or", "windows-and", "bare-texts"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // Fresh options for each case, so nothing taken from one command line affects the next.
        tagTriggerOptions o;
        for (int i = 0; i < cases[k].size(); ++i) {
            bool ok = true;
            QString error;
            // The first three cases are option lists and go through the option parser. Either a
            // false return or a cleared ok counts as a refusal.
            if (k < 3 && (!TakeTriggerOption(cases[k], i, o, ok, error) || !ok)) {
                Fail(QStringLiteral("the trigger seed is refused: ") + error);
            }
            // The last case holds bare texts, and it is enough that one of the two parsers takes
            // each. "x > 10" is a condition, while "7200000" and "1440000s" are lengths.
            if (k == 3 && !ParseTriggerCondition(cases[k][i], error) &&
                !ParseTriggerLength(cases[k][i])) {
                Fail(QStringLiteral("the trigger text is refused: ") + cases[k][i]);
            }
        }
        Write("trigger", names[k], cases[k].join(QLatin1Char('\n')).toUtf8() + '\n');
    }
}

// --- the small texts ---------------------------------------------------------------------

void TextSeeds() {
    // The language target: the first byte is the command line's length (and flags above the
    // text's length), the file's line after it.
    const std::pair<const char*, const char*> languages[][2] = {
        {{"1", "0"}, {"cmdline-english", ""}},
        {{" -0", "1 "}, {"cmdline-signed", ""}},
        {{"", " 1\r"}, {"file-english", ""}},
        {{"x", "0"}, {"file-chinese", ""}},
    };
    for (const auto& l : languages) {
        const QByteArray cmd(l[0].first);
        const QByteArray line(l[0].second);
        // The target splits at 1 + first byte % (size - 1). For " -0" and "1 " that is 1 + 3 % 5 =
        // 4, which gives back the two texts. The file's line must not be empty, or the remainder
        // would be 0 and the command line would be lost. Lengths below 64 keep the two flag bits
        // clear.
        Write("language", l[1].first, Prefixed(std::uint8_t(cmd.size()), cmd + line));
    }
    // The Modbus element target: a type from the first byte (INT, DINT, REAL, BOOL at 2, 4,
    // 5, 0), three names and a value.
    const std::pair<std::uint8_t, const char*> modbus[] = {
        {2, "HR0\nHR1\nHR2\n-123"},        {4, "HR10\nIR20\nHR12\n70000"},
        {5, "ir0\nIR2\nHR65534\n-1.5e3"},  {0, "CO5\nDI7\nHR4.15\n1"},
        {3, "HR124\nHR0\nIR65535\n65535"},
    };
    const char* modbusNames[] = {"int-registers", "dint-areas", "real-high", "bool-bits",
                                 "dword-wide"};
    for (std::size_t k = 0; k < std::size(modbus); ++k) {
        // Gives four parts, three names and the value. Only the names are checked below.
        const QList<QByteArray> names = QByteArray(modbus[k].second).split('\n');
        for (int n = 0; n < 3; ++n) {
            if (!kestrace::modbus::ParseElement(names[n].toStdString())) {
                Fail(QStringLiteral("the Modbus seed names no element: ") +
                     QString::fromLatin1(names[n]));
            }
        }
        // The type byte is a direct index into the target's seven types, as its remainder by 7
        // changes nothing for values 0 to 6.
        Write("modbus_element", modbusNames[k], Prefixed(modbus[k].first, modbus[k].second));
    }
}

} // namespace

int main(int argc, char** argv) {
    // A wrong call ends with status 2, apart from the 1 of a failed seed, and writes nothing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // Holds the state and CSV files while they are read back. It must live until both functions
    // are done, since the folder is removed with the object.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        Fail(QStringLiteral("no temporary folder"));
    }
    // The groups do not depend on one another's files; the order only decides what is already
    // written if one of them fails.
    FrameSeeds();
    StateSeeds(scratch.path());
    CsvSeeds(scratch.path());
    JournalSeeds();
    ReferenceSeeds();
    TriggerSeeds();
    TextSeeds();
    std::printf("seeds written under %s\n", argv[1]);
    return 0;
}
