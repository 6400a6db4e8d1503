// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/ChannelTable.h"
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/ElemSelectDlg.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the channel grid of a started main dialog with mouse and key events and checks the cell
// texts against the channels and axis ranges the dialog stores. SetUp builds a fresh dialog for
// each fixture test; a click or key then opens the in-place editor, which Editor finds among the
// viewport's children. The edit ends by Enter, Escape, a click on another cell or the Run button,
// after which the grid and StateFields must agree. Row 0 is the header, so row r shows channel r -
// 1.
class ChannelTable : public ::testing::Test {
protected:
    void SetUp() override { dlg = MakeStartedDialog(); }
    CVSFlexGrid& Grid() { return dlg->ChannelGrid(); }
    QString Cell(int r, int c) { return Grid().GetTextMatrix(r, c); }
    // visualRect answers in viewport coordinates, which is why the clicks below go to viewport()
    // and not to the grid itself.
    QPoint CellCentre(int r, int c) {
        return Grid().visualRect(Grid().model()->index(r, c)).center();
    }
    void Click(int r, int c) {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(r, c));
    }
    void DoubleClick(int r, int c) {
        QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(r, c));
    }
    // The open in-place editor, or null.
    QLineEdit* Editor() {
        for (QLineEdit* edit : Grid().viewport()->findChildren<QLineEdit*>()) {
            if (edit->isVisible()) {
                return edit; // closed editors linger until deleted
            }
        }
        // Callers that type without checking first rely on an editor being open.
        return nullptr;
    }
    // Enter commits once the editor has seen the key.
    void PressEnter() {
        QTest::keyClick(Editor(), Qt::Key_Return);
        // The commit waits in the event queue behind the key press; without this pass the checks
        // would still read the old value.
        QApplication::processEvents();
    }
    // Does nothing when no editor is open, so the loops can call it after cells that refuse an
    // edit too.
    void CloseEditor() {
        if (Grid().IsEditing()) {
            QTest::keyClick(Editor(), Qt::Key_Escape);
        }
    }

    // Declared before dlg and so destroyed after it: the scripted answers outlive the dialog.
    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};

TEST_F(ChannelTable, ShowsTheChannelsAndRanges) {
    ASSERT_EQ(Grid().GetRows(), 4);
    ASSERT_EQ(Grid().GetCols(), 6);
    const QStringList header{"Axis Name", "Channel Name", "DataType", "Axis Min", "Axis Max", ""};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Cell(0, c), header[c]);
    }
    EXPECT_EQ(Cell(2, COL_AXIS_NAME), QStringLiteral("Axis Y"));
    EXPECT_EQ(Cell(3, COL_CHANNEL_NAME), QStringLiteral("D2"));
    EXPECT_EQ(Cell(1, COL_AXIS_MIN), QStringLiteral("-10000"));
    EXPECT_TRUE(Grid().HasCellPicture(3, COL_GEAR));
    EXPECT_FALSE(Grid().HasCellPicture(0, COL_GEAR));

    // Several types share one text: GCM_BYTE shows as INT like GCM_WORD, and GCM_DWORD as DINT
    // like GCM_DINT.
    const std::pair<int, const char*> types[] = {{GCM_BOOL, "BOOL"},  {GCM_WORD, "INT"},
                                                 {GCM_DWORD, "DINT"}, {GCM_DINT, "DINT"},
                                                 {GCM_REAL, "REAL"},  {GCM_BYTE, "INT"}};
    for (const auto& [type, text] : types) {
        dlg->Channels()[0].eDataType = EnumGCMDataType(type);
        // Changing a channel does not touch the grid; the cells follow only when it is filled
        // again.
        dlg->FillChannelGrid();
        EXPECT_EQ(Cell(1, COL_DATA_TYPE), QString::fromLatin1(text)) << type;
    }
}

// Only Axis Min and Axis Max of the data rows edit, whatever starts the edit.
TEST_F(ChannelTable, OnlyRangeCellsEdit) {
    dlg->activateWindow();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            const bool editable = r > 0 && (c == COL_AXIS_MIN || c == COL_AXIS_MAX);
            DoubleClick(r, c);
            EXPECT_EQ(Grid().IsEditing(), editable) << "double click " << r << "," << c;
            CloseEditor();
            // F2 and typing act on the current cell, so it is set, and the grid focused, before
            // the keys are sent.
            Grid().setCurrentCell(r, c);
            Grid().setFocus();
            QTest::keyClick(&Grid(), Qt::Key_F2);
            EXPECT_EQ(Grid().IsEditing(), editable) << "F2 " << r << "," << c;
            CloseEditor();
            QTest::keyClick(&Grid(), Qt::Key_7);
            EXPECT_EQ(Grid().IsEditing(), editable) << "typing " << r << "," << c;
            CloseEditor();
        }
    }
    EXPECT_EQ(dlg->StateFields().dAxisRange[0], -10000); // Escape changed nothing
}

TEST_F(ChannelTable, TypedRangesAreStoredRoundedAndFrameTheAxes) {
    dlg->activateWindow();
    // With auto adjust off the axes show the stored range, which the AxisLeft check below needs.
    EditStateFields(*dlg, [](tagStateFields& f) { f.bAutoAdjust = 0; });
    DoubleClick(2, COL_AXIS_MIN); // Y minimum
    ASSERT_NE(Editor(), nullptr);
    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("12.6"));
    PressEnter(); // Enter commits, the dialog stays
    EXPECT_FALSE(Grid().IsEditing());
    EXPECT_TRUE(dlg->isVisible());
    // dAxisRange holds the three minima in 0 to 2 and the three maxima in 3 to 5. Row 2 is Y, so
    // its minimum is index 1, and the typed 12.6 is stored as 13. The X maximum is index 3 and the
    // Z maximum index 5.
    EXPECT_EQ(dlg->StateFields().dAxisRange[1], 13.0);
    EXPECT_EQ(Cell(2, COL_AXIS_MIN), QStringLiteral("13"));
    EXPECT_EQ(dlg->AxisLeft()->GetMin(), 13.0); // the stored range is shown

    DoubleClick(1, COL_AXIS_MAX); // X maximum: letters store 0
    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("abc"));
    Click(3, COL_CHANNEL_NAME); // leaving the cell commits
    EXPECT_EQ(dlg->StateFields().dAxisRange[3], 0.0);
    EXPECT_EQ(Cell(1, COL_AXIS_MAX), QStringLiteral("0"));

    DoubleClick(3, COL_AXIS_MAX); // Escape cancels
    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("55"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->StateFields().dAxisRange[5], 10000.0);
    EXPECT_EQ(Cell(3, COL_AXIS_MAX), QStringLiteral("10000"));
}

TEST_F(ChannelTable, NoEditorStaysOpenWhenSamplingStarts) {
    DoubleClick(1, COL_AXIS_MIN);
    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("-250"));
    // The editor is still open here. A value left in it would miss the run, so the handler has to
    // close it and store -250 before it tries to start.
    dlg->OnBnClickedRun(); // no PLC here: the start fails, but the edit is taken first
    EXPECT_FALSE(Grid().IsEditing());
    EXPECT_EQ(dlg->StateFields().dAxisRange[0], -250.0);
}

// Answers the channel dialog the gear opens: picks the element type and address, then OK.
void AnswerChannelDialog(int* opened, const QString& type, const QString& address) {
    // Must be called before the click on the gear: that click does not return until the modal
    // dialog closes, and this timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [=] {
        auto* dialog = dynamic_cast<CElemSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++*opened;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modify Channel"));
        auto* types = dialog->Item<QComboBox>(IDC_COMBO_CHANNEL);
        types->setCurrentIndex(types->findText(type));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand to run what the dialog has connected to it.
        emit types->activated(types->currentIndex());
        dialog->Item<QLineEdit>(IDC_EDIT_ELEM_ADDR)->setText(address);
        dialog->Item<QPushButton>(IDOK)->click();
    });
}

TEST_F(ChannelTable, GearOpensTheChannelDialogOnItsRowOnly) {
    int opened = 0;
    AnswerChannelDialog(&opened, QStringLiteral("W(0~32767)"), QStringLiteral("12"));
    Click(2, COL_GEAR);
    EXPECT_EQ(opened, 1);
    // Row 2 is channel 1. The type W and the address 12 together give the name W12, and channel 0
    // keeps D0.
    EXPECT_EQ(dlg->Channels()[1].strName, QStringLiteral("W12"));
    EXPECT_EQ(Cell(2, COL_CHANNEL_NAME), QStringLiteral("W12"));
    EXPECT_EQ(dlg->Channels()[0].strName, QStringLiteral("D0"));

    // The header's gear cell, other columns, and any gear while sampling open nothing.
    QTimer::singleShot(0, [] {
        // Closes a modal dialog if one is up when the timer fires, so that an unwanted one does
        // not hold the test in its event loop.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    Click(0, COL_GEAR);
    Click(1, COL_CHANNEL_NAME);
    // The running state is set directly, with no PLC behind it, and put back before the dialog is
    // torn down.
    CKestraceDlgTestPeer::SetRunning(*dlg, true);
    Click(3, COL_GEAR);
    CKestraceDlgTestPeer::SetRunning(*dlg, false);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dlg->Channels()[2].strName, QStringLiteral("D2"));
}

TEST_F(ChannelTable, ColumnsFollowTheWindowWidth) {
    dlg->resize(dlg->width() + 301, dlg->height());
    QApplication::processEvents();
    // The expected widths come from the client width after the resize. Their sum may fall short of
    // it but not pass it, or the last column would be cut.
    const auto widths = ChannelColumnWidths(Grid().GetClientWidth());
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Grid().GetColWidth(c), widths[std::size_t(c)]) << c;
    }
    int total = 0;
    for (int w : widths) {
        total += w;
    }
    EXPECT_LE(total, Grid().GetClientWidth());
}

// Pictures of the table in both languages, under build/screenshots.
TEST(ChannelTableScreens, BothLanguages) {
    // Saving a picture fails when its directory is missing. The directory is a string literal from
    // the build, joined to the file name at compile time.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        auto dlg = MakeStartedDialog(lang);
        dlg->Channels()[1] = tagOscilloElem{QStringLiteral("AXIS3"), 17, GCM_DINT, 0};
        dlg->FillChannelGrid();
        dlg->ChannelGrid().setCurrentCell(1, COL_AXIS_MIN);
        const QString name = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/channel_table_%1.png")
                                 .arg(lang == LANGID_CHINESE ? "zh" : "en");
        EXPECT_TRUE(dlg->ChannelGrid().grab().toImage().save(name));
        // Every text fits its column at the template size.
        const QFontMetrics fm(dlg->ChannelGrid().font());
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                // Six pixels are kept for the margins, so a text 60 pixels wide needs a column of
                // at least 67. The loop stops before column 5, which holds the gear picture and no
                // text.
                EXPECT_LT(fm.horizontalAdvance(dlg->ChannelGrid().GetTextMatrix(r, c)) + 6,
                          dlg->ChannelGrid().GetColWidth(c))
                    << lang << " " << r << "," << c;
            }
        }
    }
    // The language is shared by the whole process; left at Chinese it would change the texts later
    // tests compare.
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
