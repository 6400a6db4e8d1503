// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliOptions.h"
#include "acquisition/TrackPlane.h"
#include "cli/TrackSummary.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// Checks how command-line text for links, recordings, triggers and circles becomes option
// structures, and how a recorded track is summed up in numbers, text and JSON. Each parser takes
// an error string beside its arguments and returns a result that tests false on refusal. Accepted
// input is compared field by field; refused input mostly sits in tables, where the error must also
// be non-empty, so that a user is told why. A link parsed here is also what the recording options
// carry, which is why channel names are judged against the link's kind.
TEST(CliOptions, ModbusLinksAndChannels) {
    struct Case {
        const char* text;
        bool ok;
        int rtu, unit, number; // COM or TCP port
        int baud, parity;
    };
    // Rows 1 and 4 give the defaults: unit 1, TCP port 502, 19200 baud, parity 0. In
    // "modbus-rtu:COM3@9600,8E1/5" the port is 3, the baud rate 9600, E becomes parity 2 and the
    // unit after the slash is 5. The zeros of a refused row are never compared.
    const Case cases[] = {
        {"modbus-tcp:127.0.0.1", true, 0, 1, 502, 0, 0},
        {"modbus-tcp:127.0.0.1:5020/17", true, 0, 17, 5020, 0, 0},
        {"modbus-tcp:localhost/255", true, 0, 255, 502, 0, 0},
        {"modbus-rtu:COM3", true, 1, 1, 3, 19200, 0},
        {"modbus-rtu:COM3@9600,8E1/5", true, 1, 5, 3, 9600, 2},
        {"modbus-rtu:COM3/0", false, 0, 0, 0, 0, 0}, // broadcast: no replies on a serial line
        {"modbus-tcp:127.0.0.1/256", false, 0, 0, 0, 0, 0},
        {"modbus-tcp:127.0.0.1/x", false, 0, 0, 0, 0, 0},
        {"modbus-rtu:ttyS0", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QString error;
        const auto link = ParseLinkArgument(QString::fromLatin1(c.text), error);
        // An ASSERT, not an EXPECT: the fields below are read through the link, which must exist
        // when the row says so.
        ASSERT_EQ(link.has_value(), c.ok) << c.text << ": " << error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(link->nInterface, INTERFACE_MODBUS) << c.text;
        EXPECT_EQ(link->modbus.bRtu, c.rtu) << c.text;
        EXPECT_EQ(link->modbus.nUnit, c.unit) << c.text;
        // The two transports keep their port in different fields, so the row's kind chooses which
        // one to compare.
        EXPECT_EQ(c.rtu ? link->info.nComPort : link->info.nNetPort, c.number) << c.text;
        // Baud rate and parity are compared for serial rows alone; the zeros in the TCP rows are
        // fillers.
        if (c.rtu) {
            EXPECT_EQ(link->info.nBaudRate, c.baud) << c.text;
            EXPECT_EQ(link->info.nParity, c.parity) << c.text;
        }
    }

    const QString link = QStringLiteral("modbus-tcp:127.0.0.1");
    // Builds an otherwise complete command, with an end and an output file, so that channels,
    // types and word order are all that can make it fail.
    const auto record = [&](const char* channels, const char* types, const char* order) {
        QStringList args = {QStringLiteral("--link"),     link,
                            QStringLiteral("--channels"), QString::fromLatin1(channels),
                            QStringLiteral("--types"),    QString::fromLatin1(types),
                            QStringLiteral("--points"),   QStringLiteral("10"),
                            QStringLiteral("--out"),      QStringLiteral("x.csv")};
        // A null order leaves the option out altogether, which is not the same as passing an empty
        // value.
        if (order) {
            args << QStringLiteral("--word-order") << QString::fromLatin1(order);
        }
        QString error;
        return ParseRecordOptions(args, error);
    };
    const auto ok = record("HR0,HR2,IR4.3", "DINT,REAL,BOOL", "low-first");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->link.modbus.bLowWordFirst, 1);
    // The bit number stays part of the element's name.
    EXPECT_EQ(ok->arrElems[2].strName, QStringLiteral("IR4.3"));
    EXPECT_FALSE(record("D0,D1,D2", "INT,INT,INT", nullptr));       // not Modbus elements
    EXPECT_FALSE(record("HR0,HR2,CO4", "DINT,DINT,DINT", nullptr)); // a coil is BOOL
    EXPECT_FALSE(record("HR0,HR2,HR4", "DINT,DINT,DINT", "middle"));

    // Modbus elements on a PLC's link are refused before the PLC is asked, naming the first.
    QString error;
    EXPECT_FALSE(ParseRecordOptions({QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1"),
                                     QStringLiteral("--channels"), QStringLiteral("D0,HR2,D2"),
                                     QStringLiteral("--points"), QStringLiteral("10"),
                                     QStringLiteral("--out"), QStringLiteral("x.csv")},
                                    error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("HR2 is a Modbus element"))) << error.toStdString();
}

TEST(CliOptions, LinkArguments) {
    struct Case {
        const char* text;
        bool ok;
        int type;
        int number; // COM, USB or TCP port
        int baud;
        int dataBits, parity, stopBits;
    };
    // In "serial:COM2@38400,7E2" the part after the comma is 7 data bits, even parity (2) and 2
    // stop bits; N is 0 and O is 1. Left out, the settings are 19200 baud and 8N1, and a plain TCP
    // link gets port 9016. Numbering differs by kind: USB0 is accepted but COM0 is not. Port 70000
    // is refused as it exceeds the 16-bit limit of 65535.
    const Case cases[] = {
        {"serial:COM1", true, INTERFACE_SERIAL, 1, 19200, 8, 0, 1},
        {"serial:com7@9600", true, INTERFACE_SERIAL, 7, 9600, 8, 0, 1},
        {"serial:COM2@38400,7E2", true, INTERFACE_SERIAL, 2, 38400, 7, 2, 2},
        {"serial:COM2@38400,8O1", true, INTERFACE_SERIAL, 2, 38400, 8, 1, 1},
        {"tcp:127.0.0.1", true, INTERFACE_ETHERNET, 9016, 0, 0, 0, 0},
        {"tcp:127.0.0.1:9017", true, INTERFACE_ETHERNET, 9017, 0, 0, 0, 0},
        {"tcp:localhost:502", true, INTERFACE_ETHERNET, 502, 0, 0, 0, 0},
        {"usb:USB0", true, INTERFACE_USB, 0, 0, 0, 0, 0},
        {"serial:COM0", false, 0, 0, 0, 0, 0, 0},
        {"serial:ttyS0", false, 0, 0, 0, 0, 0, 0},
        {"serial:COM1@fast", false, 0, 0, 0, 0, 0, 0},
        {"serial:COM1@9600,9N1", false, 0, 0, 0, 0, 0, 0},
        {"tcp:127.0.0.1:70000", false, 0, 0, 0, 0, 0, 0},
        {"tcp:", false, 0, 0, 0, 0, 0, 0},
        {"usb:COM1", false, 0, 0, 0, 0, 0, 0},
        {"modbus:1", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QString error;
        const auto link = ParseLinkArgument(QString::fromLatin1(c.text), error);
        ASSERT_EQ(link.has_value(), c.ok) << c.text << ": " << error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(link->nInterface, c.type) << c.text;
        // Each kind fills its own fields, so a row's remaining columns are not compared.
        if (c.type == INTERFACE_SERIAL) {
            EXPECT_EQ(link->info.nComPort, c.number) << c.text;
            EXPECT_EQ(link->info.nBaudRate, c.baud) << c.text;
            EXPECT_EQ(link->info.nDataBits, c.dataBits) << c.text;
            EXPECT_EQ(link->info.nParity, c.parity) << c.text;
            EXPECT_EQ(link->info.nStopBits, c.stopBits) << c.text;
        } else if (c.type == INTERFACE_ETHERNET) {
            EXPECT_EQ(link->info.nNetPort, c.number) << c.text;
            // The address is held in network byte order in a signed field, hence the htonl and the
            // cast. The "localhost" row must resolve to the same 127.0.0.1.
            EXPECT_EQ(link->info.dwIPAddress, std::int32_t(htonl(INADDR_LOOPBACK))) << c.text;
        } else {
            EXPECT_EQ(link->info.nUSBIndex, c.number) << c.text;
        }
    }
}

TEST(CliOptions, RecordArguments) {
    const QString link = QStringLiteral("--link");
    const QString tcp = QStringLiteral("tcp:127.0.0.1");
    QString error;
    // Names and types are given in lower case on purpose: "d5" must come out as "D5", and "dint"
    // must still be known as a type.
    auto o = ParseRecordOptions(
        {link, tcp, QStringLiteral("--channels"), QStringLiteral("d5,AXIS0,D7"),
         QStringLiteral("--types"), QStringLiteral("dint,real,word"), QStringLiteral("--period"),
         QStringLiteral("1"), QStringLiteral("--points"), QStringLiteral("500"),
         QStringLiteral("--out"), QStringLiteral("a.csv")},
        error);
    ASSERT_TRUE(o) << error.toStdString();
    ASSERT_EQ(o->arrElems.size(), 3u);
    EXPECT_EQ(o->arrElems[0].strName, QStringLiteral("D5"));
    // Types go to channels by position, so the second one, "real", belongs to AXIS0.
    EXPECT_EQ(o->arrElems[1].eDataType, GCM_REAL);
    EXPECT_EQ(o->arrElems[2].eDataType, GCM_WORD);
    EXPECT_EQ(o->nPeriodMs, 1u);
    EXPECT_EQ(o->nPoints, 500u);

    // A recording needs a link, an output file and an end given as points or duration; the first
    // three rows each leave one of them out. A period of 300 is refused where 1 was accepted
    // above, and a list of two channels is refused where three are expected.
    const QStringList bad[] = {
        {link, tcp, QStringLiteral("--out"), QStringLiteral("a.csv")},  // no end
        {link, tcp, QStringLiteral("--duration"), QStringLiteral("2")}, // no file
        {QStringLiteral("--duration"), QStringLiteral("2"), QStringLiteral("--out"),
         QStringLiteral("a.csv")}, // no link
        {link, tcp, QStringLiteral("--duration"), QStringLiteral("0"), QStringLiteral("--out"),
         QStringLiteral("a.csv")}, // zero
        {link, tcp, QStringLiteral("--period"), QStringLiteral("300"), QStringLiteral("--points"),
         QStringLiteral("5"), QStringLiteral("--out"), QStringLiteral("a.csv")}, // too slow
        {link, tcp, QStringLiteral("--channels"), QStringLiteral("D0,D1"),
         QStringLiteral("--points"), QStringLiteral("5"), QStringLiteral("--out"),
         QStringLiteral("a.csv")}, // two channels
        {link, tcp, QStringLiteral("--types"), QStringLiteral("INT,INT,FLOAT"),
         QStringLiteral("--points"), QStringLiteral("5"), QStringLiteral("--out"),
         QStringLiteral("a.csv")},                                      // unknown type
        {link, tcp, QStringLiteral("--points")},                        // no value
        {link, tcp, QStringLiteral("--colour"), QStringLiteral("red")}, // unknown
    };
    for (const QStringList& args : bad) {
        // Cleared for each row, or the message of the row before would satisfy the check that this
        // one gave a reason.
        error.clear();
        EXPECT_FALSE(ParseRecordOptions(args, error)) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// The trigger options: conditions as text, lengths in samples or seconds, and what is refused.
TEST(CliOptions, TriggerArguments) {
    // Complete without any trigger, and shown below to parse as it stands, so a refusal in the
    // table further down comes from the arguments added to it.
    const QStringList base = {QStringLiteral("--link"),     QStringLiteral("tcp:127.0.0.1"),
                              QStringLiteral("--duration"), QStringLiteral("5"),
                              QStringLiteral("--out"),      QStringLiteral("a.csv")};
    QString error;
    // Covers a repeated --trigger, which adds a condition each time, and lengths in both units:
    // "1s" is a time, "250" a number of samples, while the hold-off's plain "0.5" is in seconds.
    auto o = ParseRecordOptions(
        base + QStringList{QStringLiteral("--trigger"), QStringLiteral("speed<100"),
                           QStringLiteral("--trigger"), QStringLiteral("Z in -5..5.5"),
                           QStringLiteral("--or"), QStringLiteral("--pre"), QStringLiteral("1s"),
                           QStringLiteral("--post"), QStringLiteral("250"),
                           QStringLiteral("--count"), QStringLiteral("3"),
                           QStringLiteral("--holdoff"), QStringLiteral("0.5")},
        error);
    ASSERT_TRUE(o) << error.toStdString();
    // Times become samples only here, where the sample period is given. At 0.002 s, the 1 s before
    // the trigger is 500 samples and the 0.5 s hold-off is 250; the 250 after the trigger was
    // already a count and stays.
    const tagTriggerSettings s = o->trigger.Settings(0.002);
    ASSERT_EQ(s.conditions.size(), 2u);
    EXPECT_EQ(s.conditions[0].eSource, TRIGGER_SPEED);
    EXPECT_EQ(s.conditions[0].eKind, TRIGGER_BELOW);
    EXPECT_EQ(s.conditions[0].dLevel, 100.0);
    EXPECT_EQ(s.conditions[1].eKind, TRIGGER_ENTERING);
    // The window "-5..5.5" splits at the double dot, so the sign and the decimal point stay with
    // their numbers: low -5, high 5.5.
    EXPECT_EQ(s.conditions[1].dLevel, -5.0);
    EXPECT_EQ(s.conditions[1].dHigh, 5.5);
    // --or lets either condition fire; bAll would ask for both.
    EXPECT_FALSE(s.bAll);
    // The capture count of 3 makes this a repeating trigger; the next command, without --count,
    // gives a single one.
    EXPECT_EQ(s.eMode, TRIGGER_NORMAL);
    EXPECT_EQ(s.nPre, 500u);
    EXPECT_EQ(s.nPost, 250u);
    EXPECT_EQ(s.nHoldoff, 250u);
    EXPECT_EQ(s.nMaxCaptures, 3u);
    // "X falls -3" also shows the worded form of a test, with a negative level.
    o = ParseRecordOptions(
        base + QStringList{QStringLiteral("--trigger"), QStringLiteral("X falls -3")}, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->trigger.Settings(0.001).eMode, TRIGGER_SINGLE);
    EXPECT_FALSE(ParseRecordOptions(base, error)->trigger.Active());

    // Some rows clash with an accepted form above: "2.5" without the "s" would be a count of
    // samples, which must be whole, and "X in 5..1" has its low end above its high one. The count
    // of 0 would capture nothing.
    const QStringList bad[] = {
        {QStringLiteral("--trigger"), QStringLiteral("W>1")},       // no such source
        {QStringLiteral("--trigger"), QStringLiteral("X=1")},       // no such test
        {QStringLiteral("--trigger"), QStringLiteral("X in 5..1")}, // empty window
        {QStringLiteral("--trigger"), QStringLiteral("X>")},        // no level
        {QStringLiteral("--pre"), QStringLiteral("10")},            // no trigger
        {QStringLiteral("--trigger"), QStringLiteral("X>1"), QStringLiteral("--pre"),
         QStringLiteral("2.5")}, // half a sample
        {QStringLiteral("--trigger"), QStringLiteral("X>1"), QStringLiteral("--and"),
         QStringLiteral("--or")}, // both
        {QStringLiteral("--trigger"), QStringLiteral("X>1"), QStringLiteral("--count"),
         QStringLiteral("0")},
        {QStringLiteral("--trigger"), QStringLiteral("X>1"), QStringLiteral("--trigger"),
         QStringLiteral("X>2"), QStringLiteral("--trigger"), QStringLiteral("X>3"),
         QStringLiteral("--trigger"), QStringLiteral("X>4"), QStringLiteral("--trigger"),
         QStringLiteral("X>5")},       // five
        {QStringLiteral("--trigger")}, // no value
    };
    for (const QStringList& extra : bad) {
        error.clear();
        EXPECT_FALSE(ParseRecordOptions(base + extra, error))
            << extra.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TrackSummary, GapsBoundsAndDuration) {
    tagTrackFile file;
    // Marks the period as known; without it the summary has no duration, as the last check shows.
    file.bKeepsPeriod = true;
    file.fields.nPeriod = 5;
    // The index jumps twice: from 5 to 9, where 6, 7 and 8 are missing, and from 10 to 30, where
    // 11 to 29 are. That is 2 gaps, the larger of 19. Y is the negated index, so its minimum of
    // -30 comes from the last point.
    for (std::uint32_t i : {3u, 4u, 5u, 9u, 10u, 30u}) {
        file.track.Add(tagTrackItem{i, double(i), -double(i), 1.0});
    }
    {
        tagTrackFile twoRuns; // a second run's start is no gap
        // The same indices followed by 0 and 1: the fall from 30 to 0 opens a second run, and the
        // gap count stays at 2.
        for (std::uint32_t i : {3u, 4u, 5u, 9u, 10u, 30u, 0u, 1u}) {
            twoRuns.track.Add(tagTrackItem{i, 0.0, 0.0, 1.0});
        }
        EXPECT_EQ(SummarizeTrack(twoRuns).nGaps, 2u);
        EXPECT_EQ(SummarizeTrack(twoRuns).nRuns, 2u);
    }
    const tagTrackSummary s = SummarizeTrack(file);
    EXPECT_EQ(s.nPoints, 6u);
    EXPECT_EQ(s.nFirstIndex, 3u);
    EXPECT_EQ(s.nLastIndex, 30u);
    EXPECT_EQ(s.nGaps, 2u);
    EXPECT_EQ(s.nLargestGap, 19u);
    EXPECT_EQ(s.dMin[0], 3.0);
    EXPECT_EQ(s.dMax[0], 30.0);
    EXPECT_EQ(s.dMin[1], -30.0);
    // Matches 6 points at 5 ms each, 0.03 s; the gaps are not part of it. The rate below is taken
    // over the whole index span instead, 0.14 s.
    EXPECT_DOUBLE_EQ(s.dDurationS, 0.03);
    EXPECT_TRUE(SummaryText(file, s).contains(QStringLiteral("gaps: 2 (largest 19 missing)")));
    // 6 samples over the 28 ticks from 3 to 30, at 5 ms.
    EXPECT_NEAR(AchievedRate(file, s), 6 / 0.14, 1e-9);
    // 6 of 28 is 42.857 in a hundred, which the text rounds to 42.9.
    EXPECT_TRUE(SummaryText(file, s).contains(QStringLiteral("achieved: 6 of 28 ticks, 42.9")));
    // With the period no longer kept, the JSON must say null rather than give a duration that
    // nothing supports.
    file.bKeepsPeriod = false;
    EXPECT_TRUE(
        SummaryJson(file, SummarizeTrack(file)).contains(QStringLiteral("\"duration_s\": null")));
}

} // namespace

TEST(CliOptions, CircleArguments) {
    QString error;
    // The file name stands between options, so it is recognized by not being an option or an
    // option's value. The plane is accepted in lower case.
    auto o = ParseCircleOptions({QStringLiteral("--plane"), QStringLiteral("yz"),
                                 QStringLiteral("a.csv"), QStringLiteral("--from"),
                                 QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("20"),
                                 QStringLiteral("--nominal"), QStringLiteral("50.5"),
                                 QStringLiteral("--json")},
                                error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->strFile, QStringLiteral("a.csv"));
    EXPECT_EQ(o->nPlane, PLANE_YZ);
    EXPECT_EQ(o->dwFrom, 10u);
    EXPECT_EQ(o->dwTo, 20u);
    EXPECT_EQ(o->dNominal, 50.5);
    EXPECT_TRUE(o->bJson);
    // A file name alone is enough: the plane is then XY, and the end of the range is the largest
    // 32-bit index, so the range has no upper limit.
    o = ParseCircleOptions({QStringLiteral("a.data")}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->nPlane, PLANE_XY);
    EXPECT_EQ(o->dwTo, 0xFFFFFFFFu);

    // The range must be unsigned and in order, so -1 is refused, and so is 9 to 3. A nominal of 0
    // is refused where 50.5 passed above, and --radius is not an option here.
    const QStringList bad[] = {
        {},                                                                         // no file
        {QStringLiteral("a.csv"), QStringLiteral("b.csv")},                         // two files
        {QStringLiteral("--plane"), QStringLiteral("XW"), QStringLiteral("a.csv")}, // plane
        {QStringLiteral("--from"), QStringLiteral("-1"), QStringLiteral("a.csv")},
        {QStringLiteral("--from"), QStringLiteral("9"), QStringLiteral("--to"), QStringLiteral("3"),
         QStringLiteral("a.csv")}, // backwards
        {QStringLiteral("--nominal"), QStringLiteral("0"), QStringLiteral("a.csv")},
        {QStringLiteral("a.csv"), QStringLiteral("--to")}, // no value
        {QStringLiteral("--radius"), QStringLiteral("3"), QStringLiteral("a.csv")},
    };
    for (const QStringList& args : bad) {
        // Emptied before each parse, so a non-empty text afterwards was written for these
        // arguments.
        error.clear();
        EXPECT_FALSE(ParseCircleOptions(args, error)) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
