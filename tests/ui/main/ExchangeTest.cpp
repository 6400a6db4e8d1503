// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "lib/support/CsvDataManager.h"
#include "storage/TrackCsv.h"
#include "ui/analysis/AnalysisDlg.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/TimeViewDlg.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how a track leaves the program as a CSV or state file and comes back. The first tests
// feed rows built in memory straight to the parser. The rest go through the dialog: a test puts a
// file name and answers into the scripted prompts, calls a button handler, then compares the last
// message, the bytes on disk and the dialog's track, channels and chart. The prompts keep their
// messages, answers and counters from one call to the next within a test, so a test that checks
// for silence or cancels has to reset them first.
tagCsvRow Row(std::initializer_list<const char*> fields) {
    tagCsvRow row;
    for (const char* f : fields) {
        // A field is an offset and a length into the joined bytes, with no separator between
        // fields: Row({"Index", "D0:INT"}) holds IndexD0:INT with fields (0, 5) and (5, 6). The
        // offset has to be taken before the append.
        const std::size_t at = row.bytes.size();
        row.bytes += f;
        row.fields.emplace_back(at, row.bytes.size() - at);
    }
    return row;
}

TEST(TrackCsv, HeaderRules) {
    struct Case {
        const char* what;
        tagCsvRow row;
        bool ok;
        // The expected name and object code of the second channel, channels[1]. They are compared
        // only where ok is true, so the refused headers leave them blank.
        const char* name1;
        std::uint16_t code1;
    } const cases[] = {
        {"plain", Row({"Index", "D0:INT", "AXIS2(Output1-TargetPosition):DINT", "D2:REAL"}), true,
         "AXIS2", 1},
        {"unknown object", Row({"Index", "D0:INT", "AXIS2(Nothing):DINT", "D2:INT"}), true, "AXIS2",
         0},
        {"five fields", Row({"Index", "D0:INT", "D1:INT", "D2:INT", "D3:INT"}), false, "", 0},
        {"index in lower case", Row({"index", "D0:INT", "D1:INT", "D2:INT"}), false, "", 0},
        {"empty channel field", Row({"Index", "D0:INT", "", "D2:INT"}), false, "", 0},
        {"no colon", Row({"Index", "D0:INT", "D1", "D2:INT"}), false, "", 0},
        {"axis without parenthesis", Row({"Index", "D0:INT", "AXIS2:DINT", "D2:INT"}), false, "",
         0},
    };
    for (const Case& c : cases) {
        std::array<tagCsvChannel, kCsvChannels> channels;
        ASSERT_EQ(ParseTrackHeader(c.row, channels), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(channels[1].strName, c.name1) << c.what;
            // An unknown object name does not refuse the header: AXIS2(Nothing) is accepted with
            // code 0, while Output1-TargetPosition gives 1.
            EXPECT_EQ(channels[1].wObjCode, c.code1) << c.what;
            EXPECT_EQ(channels[0].strType, "INT") << c.what;
        }
    }
    // The object's name goes into the field for an axis only; with the same code 17, D100 comes
    // out without parentheses.
    EXPECT_EQ(TrackHeaderField("AXIS1", 17, "DINT"), "AXIS1(Input1-ActPosition):DINT");
    EXPECT_EQ(TrackHeaderField("D100", 17, "INT"), "D100:INT");
}

TEST(TrackCsv, DataRowsReadAsTheCLibraryDoes) {
    tagTrackItem item;
    EXPECT_FALSE(ParseTrackRow(Row({"1", "2", "3"}), item)); // three fields: skipped
    // A number is read as far as it goes: " 7x" skips the space and stops at the x, giving 7. A
    // fifth field does no harm, while fewer than four refuse the row.
    ASSERT_TRUE(ParseTrackRow(Row({" 7x", "1.5e1", "ON", "-2.7", "extra"}), item));
    EXPECT_EQ(item.dwIndex, 7u);
    EXPECT_EQ(item.dX, 15.0);
    EXPECT_EQ(item.dY, 0.0); // "ON" is no number
    EXPECT_EQ(item.dZ, -2.7);
    // The index is the largest 32-bit value, so reading it through a signed or narrower type would
    // show here. Text and empty fields do not refuse the row.
    ASSERT_TRUE(ParseTrackRow(Row({"4294967295", "a", "", "inf"}), item));
    EXPECT_EQ(item.dwIndex, 4294967295u);
    EXPECT_EQ(item.dX, 0.0);
    EXPECT_EQ(item.dZ, HUGE_VAL); // kept as the export wrote it, not read as 0
}

class Exchange : public ::testing::Test {
protected:
    void SetUp() override { dlg = MakeStartedDialog(); }
    void AddPoint(std::uint32_t index, double x, double y, double z) {
        dlg->Track().Add(tagTrackItem{index, x, y, z});
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened gives the same empty result as an empty file, so compare with
    // content that is not empty.
    QByteArray Bytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteText(const QString& path, const QByteArray& text) const {
        QFile f(path);
        // A failed ASSERT leaves only this helper, not the test that called it. The file is
        // closed, and so flushed, when f goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The list is not cleared between calls, so after a call that says nothing this still returns
    // the message of an earlier one. Tests of silence look at prompts.shown itself.
    QString Shown() const { return prompts.shown.empty() ? QString() : prompts.shown.back(); }
    // Imports through the button; the message it showed.
    QString Import(const QString& path) {
        prompts.openName = path;
        dlg->OnBnClickedImport();
        return Shown();
    }
    QString Export(const QString& path) {
        prompts.saveName = path;
        dlg->OnBnClickedExport();
        return Shown();
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the prompts and the folder still exist.
    std::unique_ptr<CKestraceDlg> dlg;
};

TEST_F(Exchange, FormatByTheNameAndValuesByTheirTypes) {
    dlg->Channels()[0].eDataType = GCM_BOOL;
    dlg->Channels()[1] = tagOscilloElem{QStringLiteral("AXIS1"), 17, GCM_REAL, 0};
    dlg->Channels()[2].eDataType = GCM_DINT;
    // The values are picked to show each type's way of writing: BOOL turns 1 into ON, REAL writes
    // 1.5 with six decimals, and DINT cuts -2.7 towards zero to -2, where rounding would give -3.
    AddPoint(4294967295u, 1, 1.5, -2.7);
    AddPoint(1, 0, -0.25, 3.9);
    EXPECT_EQ(Export(Path("trackdata")), LoadResString(IDS_EXPORT_OK)); // no dot: state file
    // A CSV export would begin with the text Index here.
    EXPECT_EQ(Bytes(Path("trackdata")).left(4), QByteArray(4, '\0'));
    EXPECT_EQ(Export(Path("track.DATA")), LoadResString(IDS_EXPORT_OK)); // capitals: CSV
    CCsvList rows;
    ASSERT_EQ(CCsvDataManager::LoadData(rows, Path("track.DATA")), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].arrData,
              (QStringList{"Index", "D0:BOOL", "AXIS1(Input1-ActPosition):REAL", "D2:DINT"}));
    EXPECT_EQ(rows[1].arrData, (QStringList{"4294967295", "ON", "1.500000", "-2"}));
    EXPECT_EQ(rows[2].arrData, (QStringList{"1", "OFF", "-0.250000", "3"}));

    // Read back: ON and OFF are no numbers and read as 0.
    dlg->ClearTrack();
    EXPECT_EQ(Import(Path("track.DATA")), LoadResString(IDS_IMPORT_OK));
    ASSERT_EQ(dlg->Track().GetSize(), 2u);
    EXPECT_EQ(dlg->Track()[0].dwIndex, 4294967295u);
    EXPECT_EQ(dlg->Track()[0].dX, 0.0);
    EXPECT_EQ(dlg->Track()[0].dY, 1.5);
    // The fraction was lost on export, where the DINT channel wrote -2.7 as -2.
    EXPECT_EQ(dlg->Track()[0].dZ, -2.0);
    EXPECT_EQ(dlg->TrackPeriodMs(), 0.0); // a CSV file holds none
    EXPECT_EQ(dlg->Channels()[1].strName, QStringLiteral("AXIS1"));
    EXPECT_EQ(dlg->Channels()[1].wObjCode, 17);
    EXPECT_EQ(dlg->Channels()[1].crColor, dlg->StateFields().crTrack);
    // Grid row 2 belongs to channel 1, and the grid spells the axis Axis1 although the channel's
    // name stays AXIS1.
    EXPECT_EQ(dlg->ChannelGrid().GetTextMatrix(2, 1), QStringLiteral("Axis1(Input1-ActPosition)"));
    for (CChartLineSerie* serie : dlg->PlaneSeries()) {
        EXPECT_EQ(serie->GetPointsCount(), 2u);
    }

    // The state-file export brings everything back, the channel types included.
    EXPECT_EQ(Import(Path("trackdata")), LoadResString(IDS_IMPORT_OK));
    EXPECT_EQ(dlg->Channels()[0].eDataType, GCM_BOOL);
    // The state file keeps the value itself, not its text by type, so the 1 that the CSV round
    // trip turned into 0 is back.
    EXPECT_EQ(dlg->Track()[0].dX, 1.0);
    EXPECT_EQ(dlg->TrackPeriodMs(), double(dlg->StateFields().nPeriod));
}

TEST_F(Exchange, NoToTheOverwriteQuestionLeavesTheFile) {
    WriteText(Path("old.csv"), "precious");
    prompts.answers = {IDNO};
    Export(Path("old.csv"));
    EXPECT_EQ(Bytes(Path("old.csv")), QByteArray("precious"));
    // Questions are recorded in the same list as messages, so a count of one means no success or
    // failure message followed.
    EXPECT_EQ(prompts.shown.size(), 1u); // the question only
    prompts.answers = {IDYES};
    EXPECT_EQ(Export(Path("old.csv")), LoadResString(IDS_EXPORT_OK));
    EXPECT_TRUE(Bytes(Path("old.csv")).contains("Index"));
}

// A bad header, an open quote, an endless line: message 166 and nothing changes.
TEST_F(Exchange, BadFilesChangeNothing) {
    // This one point is the witness: a failed import must neither clear the track nor add to it.
    AddPoint(5, 1, 2, 3);
    // A sound data row, so that the first five files can only be refused for their header.
    const QByteArray rows = "\r\n1,2,3,4\r\n";
    const std::pair<const char*, QByteArray> files[] = {
        {"five fields", "Index,D0:INT,D1:INT,D2:INT,D3:INT" + rows},
        {"lower-case index", "index,D0:INT,D1:INT,D2:INT" + rows},
        {"empty channel", "Index,D0:INT,,D2:INT" + rows},
        {"no colon", "Index,D0:INT,D1,D2:INT" + rows},
        {"axis without parenthesis", "Index,AXIS2:DINT,D1:INT,D2:INT" + rows},
        {"open quote", "Index,D0:INT,D1:INT,D2:INT\r\n1,\"2,3,4\r\n"},
        {"endless line", "Index,D0:INT,D1:INT,D2:INT\r\n" + QByteArray(3 << 20, '7')},
        {"a line of commas", "Index,D0:INT,D1:INT,D2:INT\r\n" + QByteArray(3 << 20, ',')},
        {"binary", QByteArray("\0\xff\x01\"\r\n\0", 7)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : files) {
        WriteText(Path("bad.csv"), bytes);
        EXPECT_EQ(Import(Path("bad.csv")), LoadResString(IDS_IMPORT_FAILED)) << what;
        ASSERT_EQ(dlg->Track().GetSize(), 1u) << what;
        EXPECT_EQ(dlg->Channels()[0].strName, QStringLiteral("D0")) << what;
    }
    // A state file cut short: the import fails and the state before it comes back.
    ASSERT_EQ(dlg->SaveState(Path("cut.data")), 1);
    // The journal tests expect a state file of 178 + 28 * n bytes for n points. With one point
    // that is 206, so a cut at 150 falls before the point's data.
    WriteText(Path("cut.data"), Bytes(Path("cut.data")).left(150));
    // Renamed after the save, so W9 exists only in memory. Finding it after the failed import
    // shows that the dialog's own state came back, not the file's.
    dlg->Channels()[2].strName = QStringLiteral("W9");
    EXPECT_EQ(Import(Path("cut.data")), LoadResString(IDS_IMPORT_FAILED));
    EXPECT_EQ(dlg->Channels()[2].strName, QStringLiteral("W9"));
    EXPECT_EQ(dlg->Track().GetSize(), 1u);
}

// A file as a spreadsheet writes it: byte-order mark, CRLF, quoted fields, a short row.
TEST_F(Exchange, SpreadsheetCsvImports) {
    WriteText(Path("sheet.csv"),
              "\xEF\xBB\xBF\"Index\",\"D10:INT\",\"AXIS3(Input1-ActPosition):DINT\","
              "\"D12:REAL\"\r\n\"0\",\"1\",\"2\",\"3.25\"\r\n7,8,9\r\n"
              "\"1\",\" 4\",\"-5\",\"6e1\"\r\n");
    EXPECT_EQ(Import(Path("sheet.csv")), LoadResString(IDS_IMPORT_OK));
    ASSERT_EQ(dlg->Track().GetSize(), 2u); // the three-field row is skipped
    // The second point comes from the third data line, because the short row between them takes no
    // place in the track.
    EXPECT_EQ(dlg->Track()[1].dX, 4.0);
    EXPECT_EQ(dlg->Track()[1].dZ, 60.0);
    EXPECT_EQ(dlg->Channels()[1].eDataType, GCM_DINT);
    EXPECT_EQ(dlg->Channels()[2].eDataType, GCM_REAL);
}

// A cancelled export leaves no file (and an old one as it was); a cancelled import changes
// nothing. Neither says anything.
TEST_F(Exchange, CancelLeavesNothingBehind) {
    for (std::uint32_t i = 0; i < 100000; ++i) {
        // The conversion comes before the minus sign because negating the unsigned i would wrap: 1
        // would become 4294967295.
        AddPoint(i, i, -double(i), 1);
    }
    for (const char* name : {"big.csv", "big.data"}) {
        prompts.cancelAtStep = 3;
        // The step count carries over between calls, so it starts again for each file.
        prompts.progressSteps = 0;
        Export(Path(name));
        EXPECT_FALSE(QFile::exists(Path(name))) << name;
        EXPECT_TRUE(prompts.shown.empty()) << name;
        // Hidden files are listed too, since a temporary file may have a name that begins with a
        // dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << name; // no temporary file either
    }

    prompts.cancelAtStep = 0;
    ASSERT_EQ(Export(Path("big.csv")), LoadResString(IDS_EXPORT_OK));
    dlg->ClearTrack();
    AddPoint(9, 9, 9, 9);
    // Removes the success message of the export above, which would otherwise fail the check for
    // silence.
    prompts.shown.clear();
    prompts.progressSteps = 0;
    prompts.cancelAtStep = 2;
    Import(Path("big.csv"));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(dlg->Track().GetSize(), 1u);
    EXPECT_GT(prompts.progressWindows, 0);
}

} // namespace

// A loaded track keeps its period, so a trail of one second shows its last 50 samples at the
// state file's 20 ms, and the automatic range follows them; Off shows every point again.
TEST_F(Exchange, ATrailShowsTheLastSecondsOfALoadedTrack) {
    for (std::uint32_t i = 0; i < 200; ++i) {
        AddPoint(i, double(i), 0.5 * double(i), 0.0);
    }
    EXPECT_EQ(Export(Path("traildata")), LoadResString(IDS_EXPORT_OK));
    dlg->ClearTrack();
    EXPECT_EQ(Import(Path("traildata")), LoadResString(IDS_IMPORT_OK));
    ASSERT_EQ(dlg->TrackPeriodMs(), 20.0);
    CChartLineSerie* xy = dlg->PlaneSeries()[PLANE_XY];
    dlg->SetTrail(1);
    // One second at 20 ms is 50 steps back from the last index, 199 - 50 = 149, and both ends
    // count, which makes 51 points.
    EXPECT_EQ(xy->GetPointsCount(), 51u); // indexes 149 to 199
    EXPECT_EQ(xy->GetPoint(0).X, 149.0);
    // A loose bound that leaves room for a margin below 149; a range over the whole track would
    // have to reach down to 0.
    EXPECT_GE(dlg->AxisBottom()->GetMin(), 100.0); // the range follows the shown part
    dlg->SetTrail(0);
    EXPECT_EQ(xy->GetPointsCount(), 200u);
    EXPECT_LE(dlg->AxisBottom()->GetMin(), 0.0);
}

// The time view's cursors are marked on the main chart and in the analysis window at their
// points; resting the mouse on the path moves its hover cursor; Analyse A-B makes the same
// part as typing its run and indexes into From and To.
TEST_F(Exchange, TheTimeViewsCursorsMarkThePathFollowTheTipAndSendTheirSpan) {
    for (std::uint32_t i = 0; i < 200; ++i) {
        AddPoint(i, double(i), 0.5 * double(i), 0.0);
    }
    EXPECT_EQ(Export(Path("cursorsdata")), LoadResString(IDS_EXPORT_OK));
    dlg->ClearTrack();
    EXPECT_EQ(Import(Path("cursorsdata")), LoadResString(IDS_IMPORT_OK));
    ASSERT_EQ(dlg->TrackPeriodMs(), 20.0);
    dlg->OnTimeView();
    CTimeViewDlg* view = dlg->TimeViewWindow();
    ASSERT_NE(view, nullptr);
    view->Refresh();
    view->SetCursor(CTimeViewDlg::CURSOR_A, 50);
    view->SetCursor(CTimeViewDlg::CURSOR_B, 150);
    ASSERT_TRUE(view->Cursor(0));
    // The label has the minus sign U+2212, not a hyphen. The span is (150 - 50) * 20 ms = 2000 ms,
    // shown as 2.0000 seconds.
    EXPECT_TRUE(view->ReadoutText().contains(QStringLiteral("B\u2212A\t2.0000\t100")))
        << view->ReadoutText().toStdString(); // 100 samples at the state file's 20 ms
    double h = 0, v = 0;
    ASSERT_TRUE(dlg->CursorMarks().MarkAt(CTimeViewDlg::CURSOR_B, h, v));
    EXPECT_EQ(h, 150.0);
    EXPECT_EQ(v, 75.0);

    dlg->OnAnalysis();
    CAnalysisDlg* analysis = dlg->AnalysisWindow();
    ASSERT_NE(analysis, nullptr);
    analysis->Refresh();
    EXPECT_EQ(analysis->CursorMarks(), dlg->CursorMarks().Shown());
    view->AnalyseBetweenCursors();
    const kestrace::analysis::PathSelection sent = analysis->Selection();
    // Drops the selection that was sent, so that the typed one cannot match merely because it was
    // left in place.
    analysis->SelectWholeTrack();
    analysis->SetRun(1);
    analysis->SetIndexRange(QStringLiteral("50"), QStringLiteral("150"));
    const kestrace::analysis::PathSelection typed = analysis->Selection();
    // Checked against fixed numbers as well, since two selections that are wrong in the same way
    // would still equal each other.
    EXPECT_EQ(sent.dwFrom, 50u);
    EXPECT_EQ(sent.dwTo, 150u);
    EXPECT_EQ(sent.dwFrom, typed.dwFrom);
    EXPECT_EQ(sent.dwTo, typed.dwTo);
    EXPECT_EQ(sent.nFirst, typed.nFirst);
    EXPECT_EQ(sent.nLast, typed.nLast);

    // The tooltip's point is the hover cursor's.
    CChartCtrl& chart = dlg->Chart();
    const QPoint at = dlg->PlaneSeries()[PLANE_XY]->PixelOf(120);
    QTest::mouseMove(&chart, at);
    ASSERT_FALSE(dlg->LastTip().isEmpty());
    ASSERT_TRUE(view->Hover());
    // The mouse stands on a whole pixel, so a neighbouring point may be the nearest one.
    EXPECT_NEAR(double(*view->Hover()), 120.0, 2.0);
    // The path rises from the lower left to the upper right, so the top left corner is far from
    // every point and the hover cursor goes away.
    QTest::mouseMove(&chart, chart.GetPlottingRect().topLeft() + QPoint(2, 2));
    EXPECT_FALSE(view->Hover());
}
