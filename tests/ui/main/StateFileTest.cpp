// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "storage/StateArchive.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Spaces in the text only group the digits for reading and are removed before decoding, so 0100
// 0000 and 01000000 give the same four bytes.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The default state as the format describes it, 178 bytes.
QByteArray DefaultStateBytes() {
    // Thirteen 32-bit words, low byte first, fill bytes 0 to 51. For example 14000000 is 0x14, or
    // 20, and the last word is the number of channel entries that follow.
    QByteArray b = Hex("00000000 00000000 01000000 004B0000 08000000 01000000 00000000 C0A8010A "
                       "38230000 00000000 00000000 14000000 03000000");
    // Each entry takes 18 bytes: the mark FFFEFF, a length of 2, two UTF-16 code units, then one
    // 2-byte and two 4-byte values. The digit is appended as a raw byte, the low half of its code
    // unit; the 00 after it is the high half.
    for (char digit : {'0', '1', '2'}) {
        b += Hex("FFFEFF02 4400");
        b += digit;
        b += Hex("00 0000 00000000 04000000");
    }
    // Doubles with the low byte first: C0C38800 00000000 is -10000, and the second loop clears the
    // sign bit to get 10000.
    for (int i = 0; i < 3; ++i) {
        b += Hex("0000000000 88C3C0");
    }
    for (int i = 0; i < 3; ++i) {
        b += Hex("0000000000 88C340");
    }
    // These six words start at byte 52 + 54 + 48 = 154. The first is the plane and the last is the
    // number of points, which is why the tests address them as 178 - 24 and 178 - 4.
    b += Hex("00000000 01000000 00000000 FF800000 00000000 00000000");
    return b;
}

// Gives each test a started dialog and a private folder. The static helpers assemble files byte by
// byte, so that loading is checked against the format itself and not only against what SaveState
// writes.
class StateFile : public ::testing::Test {
protected:
    void SetUp() override {
        dlg = MakeStartedDialog();
        // The subfolder does not exist yet, so a test that saves first also checks that SaveState
        // creates it.
        path = dir.filePath(QStringLiteral("Plexaro/Track.data"));
    }

    // A file that cannot be opened reads as no bytes, so a comparison with expected content fails
    // instead of crashing.
    QByteArray Read() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The assertion leaves only this helper; the calling test goes on and fails at its own checks.
    void Write(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The default bytes with the channel entries replaced and points appended.
    static QByteArray WithChannels(int count, const QByteArray& entries, const QByteArray& tail) {
        // Keeps the first 48 bytes, puts the new count in place of the old one, and skips the
        // three default entries (3 * 18 bytes). The 48 + 20 bytes copied after them are the six
        // doubles and five words; the old point count is left out, so the tail has to supply its
        // own.
        QByteArray b = DefaultStateBytes();
        QByteArray head = b.left(48);
        std::int32_t n = count;
        head.append(reinterpret_cast<const char*>(&n), 4);
        return head + entries + b.mid(52 + 3 * 18, 48 + 20) + tail;
    }
    // Numbers are copied as they lie in memory, so the expected bytes need a little-endian host. A
    // two-character name gives 8 bytes of string and 10 of numbers, the 18 of a default entry.
    static QByteArray Entry(const QString& name, std::uint16_t code, std::uint32_t colour,
                            std::int32_t type) {
        const auto s = CStateArchive::EncodeString(name);
        QByteArray b(reinterpret_cast<const char*>(s.data()), qsizetype(s.size()));
        b.append(reinterpret_cast<const char*>(&code), 2);
        b.append(reinterpret_cast<const char*>(&colour), 4);
        b.append(reinterpret_cast<const char*>(&type), 4);
        return b;
    }
    // The count written and the number of points that follow are separate, so a file can promise
    // more than it holds. Index and coordinates are appended apart, 4 + 24 = 28 bytes a point,
    // because a struct copied whole could bring padding with it.
    static QByteArray Points(std::int32_t claimed, int actual) {
        QByteArray b(reinterpret_cast<const char*>(&claimed), 4);
        for (int i = 0; i < actual; ++i) {
            const std::uint32_t index = std::uint32_t(i);
            const double xyz[3] = {1.5 * i, -2.0, 0.0};
            b.append(reinterpret_cast<const char*>(&index), 4);
            b.append(reinterpret_cast<const char*>(xyz), 24);
        }
        return b;
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the prompts and the
    // folder still exist.
    QTemporaryDir dir;
    QString path;
    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};

// The second dialog saves over the file it has just loaded, so a field lost or changed in loading
// shows up as a different byte.
TEST_F(StateFile, DefaultStateIs178BytesAndRoundTrips) {
    ASSERT_EQ(dlg->SaveState(path), 1);
    EXPECT_EQ(Read().toHex(' '), DefaultStateBytes().toHex(' '));
    EXPECT_EQ(Read().size(), 178);
    auto fresh = MakeStartedDialog();
    CKestraceDlg& other = *fresh;
    ASSERT_EQ(other.LoadState(path), 1);
    ASSERT_EQ(other.SaveState(path), 1);
    EXPECT_EQ(Read(), DefaultStateBytes());
}

TEST_F(StateFile, PointsRoundTripWithTheirBytes) {
    dlg->Track().Add(tagTrackItem{7, 1.5, -2.0, 0.0});
    ASSERT_EQ(dlg->SaveState(path), 1);
    // The count becomes 1 and the point follows: index 7, then three doubles, where 3FF80000
    // 00000000 is 1.5 and C0000000 00000000 is -2.
    EXPECT_EQ(Read().mid(178 - 4),
              Hex("01000000 07000000 000000000000F83F 00000000000000C0 0000000000000000"));
}

TEST_F(StateFile, ReadingTable) {
    const QByteArray d0 = Entry(QStringLiteral("W7"), 0, 0, GCM_REAL);
    // A result of 0 does not mean that nothing was loaded: the points read before the failure
    // stay, which the last cases check through the points column.
    struct Case {
        const char* what;
        QByteArray bytes;
        int result;
        QString channel0, channel2;
        int plane;
        std::size_t points;
    };
    QByteArray nonZeroFirst = DefaultStateBytes();
    nonZeroFirst[0] = 0x7F;
    QByteArray plane9 = DefaultStateBytes();
    plane9[178 - 24] = 9;
    QByteArray planeMinus1 = DefaultStateBytes();
    std::memset(planeMinus1.data() + 178 - 24, 0xFF, 4);
    // This name has a one-byte length and 8-bit characters, without the FFFEFF mark.
    QByteArray narrow =
        WithChannels(1, Hex("02") + "D7" + Hex("0000 00000000 04000000"), Points(0, 0));
    QByteArray five = WithChannels(5,
                                   d0 + Entry("D1", 0, 0, 4) + Entry("D9", 0, 0, 4) +
                                       Entry("D10", 0, 0, 4) + Entry("D11", 0, 0, 4),
                                   Points(0, 0));
    // Each length field filled with ones passes the length on to a wider one: FF to 16 bits, FFFF
    // to 32 bits. The last then claims 0x7FFFFFFF characters with none behind it, so the entry
    // fails before it can replace channel 0.
    QByteArray impossible = WithChannels(1, Hex("FF FEFF FF FFFF FFFFFF7F"), QByteArray());
    // Code units that look like byte-order marks are part of the name (a fixed fault: they
    // were taken as marks, dropped or byte-swapping the name).
    const QString bom = QChar(0xFEFF) + QStringLiteral("D5");
    const QString swapped = QChar(0xFFFE) + QStringLiteral("D6");
    const Case cases[] = {
        {"first word not 0", nonZeroFirst, 1, "D0", "D2", 0, 0},
        {"plane 9", plane9, 1, "D0", "D2", 0, 0},
        {"plane -1", planeMinus1, 1, "D0", "D2", 0, 0},
        {"five entries: the first three", five, 1, "W7", "D9", 0, 0},
        {"one entry: only channel 0 changes", WithChannels(1, d0, Points(0, 0)), 1, "W7", "D2", 0,
         0},
        {"a narrow name", narrow, 1, "D7", "D2", 0, 0},
        {"a name starting with U+FEFF", WithChannels(1, Entry(bom, 0, 0, 4), Points(0, 0)), 1, bom,
         "D2", 0, 0},
        {"a name starting with U+FFFE", WithChannels(1, Entry(swapped, 0, 0, 4), Points(0, 0)), 1,
         swapped, "D2", 0, 0},
        {"cut inside the points",
         WithChannels(3, DefaultStateBytes().mid(52, 54), Points(5, 3) + "abc"), 0, "D0", "D2", 0,
         3},
        {"a count no file could hold",
         WithChannels(3, DefaultStateBytes().mid(52, 54), Points(2000000000, 1)), 0, "D0", "D2", 0,
         1},
        {"an impossible string length", impossible, 0, "D0", "D2", 0, 0},
    };
    // A new dialog for each case, because a short file leaves the other channels as they were and
    // would otherwise show those of the case before.
    for (const Case& c : cases) {
        auto started = MakeStartedDialog();
        CKestraceDlg& fresh = *started;
        Write(c.bytes);
        EXPECT_EQ(fresh.LoadState(path), c.result) << c.what;
        EXPECT_EQ(fresh.Channels()[0].strName, c.channel0) << c.what;
        EXPECT_EQ(fresh.Channels()[2].strName, c.channel2) << c.what;
        EXPECT_EQ(fresh.StateFields().nPlane, c.plane) << c.what;
        EXPECT_EQ(fresh.Track().GetSize(), c.points) << c.what;
        // The chart series has to agree with the store after a partial load too.
        EXPECT_EQ(fresh.PlaneSeries()[0]->GetPointsCount(), c.points) << c.what;
        EXPECT_EQ(fresh.Channels().size(), 3u) << c.what;
    }
}

TEST_F(StateFile, LongNameUsesTheSixteenBitLengthForm) {
    dlg->Channels()[1].strName = QString(300, QLatin1Char('A'));
    ASSERT_EQ(dlg->SaveState(path), 1);
    // The second entry starts at 52 + 18. A length of 300 does not fit the single byte, so that
    // byte is FF and 300 = 0x012C follows as 2C01.
    EXPECT_EQ(Read().mid(52 + 18, 6), Hex("FFFEFF FF 2C01"));
    auto fresh = MakeStartedDialog();
    CKestraceDlg& other = *fresh;
    ASSERT_EQ(other.LoadState(path), 1);
    EXPECT_EQ(other.Channels()[1].strName, QString(300, QLatin1Char('A')));
}

TEST_F(StateFile, LoadedColourLinkSettingsAndWindowState) {
    EditStateFields(*dlg, [](tagStateFields& f) {
        f.crTrack = 0x00FFFF;
        f.nInterface = INTERFACE_USB;
        f.bMaximized = 1;
        f.nPeriod = 55;
    });
    ASSERT_EQ(dlg->SaveState(path), 1);
    auto fresh = MakeStartedDialog();
    CKestraceDlg& other = *fresh;
    ASSERT_EQ(other.LoadState(path), 1);
    for (CChartLineSerie* serie : other.PlaneSeries()) {
        EXPECT_EQ(serie->GetLineColor(), 0x00FFFFu);
    }
    EXPECT_EQ(other.StateFields().nInterface, INTERFACE_USB);
    EXPECT_TRUE(other.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(other.Item<QLineEdit>(IDC_EDIT_PERIOD)->text(), QStringLiteral("55"));
    // A missing file is reported as 0, the same result as a damaged one.
    EXPECT_EQ(other.LoadState(dir.filePath(QStringLiteral("absent.data"))), 0);
}

TEST_F(StateFile, FailedSaveLeavesThePreviousFileIntact) {
    ASSERT_EQ(dlg->SaveState(path), 1);
    const QByteArray before = Read();
    for (int i = 0; i < 20000; ++i) {
        dlg->Track().Add(tagTrackItem{std::uint32_t(i), 1, 2, 3});
    }
    // Files may not grow past 64 KiB for a moment: the save of 560 KB fails part way.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process; ignored, it lets the write past the limit fail with
    // an error that SaveState can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // limit again.
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = dlg->SaveState(path);
    // Restored before any check, so that output from a failing check is not cut by the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 1); // no leftovers
}

} // namespace
