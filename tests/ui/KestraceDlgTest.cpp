/*
 * Drives the main window through its controls and through made-up mouse and key events, then reads
 * its fields, axes and chart series to check the outcome. Each fixture test gets a new, started
 * dialog, while ScriptedPrompts answers the message and colour dialogs and records what was asked.
 * Points go both to the track array and to six series, one for each plane, of which only the
 * selected one is visible. The plane, Auto Adjust and the stored ranges then decide what the axes
 * show. The last test stands outside the fixture and saves a picture of the window in each
 * language.
 */
#include "ui/KestraceDlg.h"
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MainDialog : public ::testing::Test {
protected:
    void SetUp() override { dlg = MakeStartedDialog(); }
    // Destroys the window while the scripted prompts still exist, so closing it cannot reach a
    // real message box.
    void TearDown() override { dlg.reset(); }

    // The position is in chart coordinates. A move has no button of its own, so a drag is
    // expressed only through held. sendEvent delivers at once, so the result can be checked on the
    // next line.
    void Move(QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), dlg->m_chartCtrl.mapToGlobal(QPointF(pos)),
                      Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&dlg->m_chartCtrl, &e);
    }
    void Button(QEvent::Type type, QPoint pos, Qt::MouseButton button) {
        // Qt reports the buttons as they are after the event: a press includes the new button, a
        // release no longer does.
        QMouseEvent e(type, QPointF(pos), dlg->m_chartCtrl.mapToGlobal(QPointF(pos)), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg->m_chartCtrl, &e);
    }
    void SelectPlane(int plane) {
        dlg->m_comboPlane->setCurrentIndex(plane);
        // setCurrentIndex does not emit activated, so the signal that a user's choice would send
        // is sent here.
        emit dlg->m_comboPlane->activated(plane);
    }
    void AddPoint(double x, double y, double z) {
        // The size before the addition serves as the point's index, so the first point gets 0 and
        // the second 1. AppendTrackPoint feeds the series but not this array, so both calls are
        // needed to keep the two in step.
        dlg->m_arrTrack.Add(tagTrackItem{std::uint32_t(dlg->m_arrTrack.GetSize()), x, y, z});
        dlg->AppendTrackPoint(x, y, z);
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};

TEST_F(MainDialog, StartsWithCaptionPlanesAndDefaults) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("NORVAK-Kestrace Software(V1.0.1)"));
    EXPECT_EQ(dlg->m_comboPlane->count(), 6);
    EXPECT_EQ(dlg->m_comboPlane->itemText(5), QStringLiteral("ZY"));
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_PERIOD)->text(), QStringLiteral("20"));
    EXPECT_EQ(dlg->Item<QComboBox>(IDC_COMBO_TYPE)->currentIndex(), 1);
    ASSERT_EQ(dlg->m_oscilloSetting.arrElems.size(), 3u);
    EXPECT_EQ(dlg->m_oscilloSetting.arrElems[2].strName, QStringLiteral("D2"));
    EXPECT_EQ(dlg->m_arrSeries.size(), 6u);
    EXPECT_EQ(dlg->m_arrTrack.GetGrowBy(), 100000u);
    // Looking up the chart by its ID must give the member itself, not a second widget.
    EXPECT_EQ(dlg->GetDlgItem(IDC_CHART), &dlg->m_chartCtrl);
    // Looks at the bytes in memory order, with the first part of the address at the lowest byte,
    // as network byte order has it. Comparing the whole integer would depend on the machine.
    const auto* ip = reinterpret_cast<const unsigned char*>(&dlg->m_serialInfo.dwIPAddress);
    EXPECT_EQ(ip[0], 0xC0);
    EXPECT_EQ(ip[3], 0x0A);
}

TEST_F(MainDialog, RightColumnGridAndChartFollowTheWindow) {
    dlg->resize(dlg->width() + 1, dlg->height() + 1); // the first resize lays out by the rules
    const std::vector<int> right{IDC_EDIT_PERIOD,
                                 IDC_COMBO_PLANE,
                                 IDC_CHECK_AUTO_ADJUST,
                                 IDC_CHECK_EQUAL_SCALE,
                                 IDC_RESET_RANGE,
                                 IDC_EDIT_ADDRESS,
                                 IDC_EDIT_VALUE,
                                 IDC_WRITE,
                                 IDC_CLEAR_TRACK,
                                 IDC_EXPORT,
                                 IDC_IMPORT,
                                 IDC_COMMUNICATE,
                                 IDC_RUN,
                                 IDC_LABEL_ADDRESS,
                                 IDC_LABEL_VALUE,
                                 IDC_COMBO_TYPE,
                                 IDC_GROUP_PERIOD,
                                 IDC_GROUP_PLANE,
                                 IDC_GROUP_WRITE,
                                 IDC_GROUP_AXIS};
    // Positions are recorded only after the first resize, so the differences checked below come
    // from the second one alone.
    std::map<int, QRect> before;
    for (int id : right) {
        before[id] = dlg->GetDlgItem(id)->geometry();
    }
    const QRect grid = dlg->m_gridChannel.geometry();
    const QRect chart = dlg->m_chartCtrl.geometry();
    // The two amounts differ, so a layout that mixed up width and height would fail.
    const int d = 120, e = 70;
    dlg->resize(dlg->width() + d, dlg->height() + e);
    for (int id : right) {
        // The right column moves sideways by 120 and keeps its size and height on screen, even
        // though the window also grows by 70 downwards.
        EXPECT_EQ(dlg->GetDlgItem(id)->geometry(), before[id].translated(d, 0)) << id;
    }
    // The grid moves down by 70 and widens by 120 at a fixed height; the chart keeps its corner
    // and takes up the growth in both directions.
    EXPECT_EQ(dlg->m_gridChannel.geometry(),
              QRect(grid.x(), grid.y() + e, grid.width() + d, grid.height()));
    EXPECT_EQ(dlg->m_chartCtrl.geometry(),
              QRect(chart.x(), chart.y(), chart.width() + d, chart.height() + e));
    // The grid ends 3 pixels above the window's bottom edge (frame included).
    const QRect frame = dlg->frameGeometry();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. The
    // point is mapped to screen coordinates because frameGeometry() uses them.
    const QPoint gridBottom =
        dlg->mapToGlobal(QPoint(0, dlg->m_gridChannel.geometry().bottom() + 1));
    EXPECT_EQ(gridBottom.y(), frame.y() + frame.height() - 3);
}

TEST_F(MainDialog, MaximisedFlagFollowsTheWindowState) {
    dlg->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(dlg->m_bMaximized, 1);
    dlg->showMinimized();
    QApplication::processEvents();
    // Minimising leaves the flag as it was, so it still says that the window was maximised before;
    // only the return to normal size clears it.
    EXPECT_EQ(dlg->m_bMaximized, 1);
    dlg->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(dlg->m_bMaximized, 0);
}

TEST_F(MainDialog, EnterNeverClosesTheDialog) {
    for (int id : {IDC_EDIT_ADDRESS, IDC_EDIT_VALUE, IDC_EDIT_PERIOD}) {
        QWidget* edit = dlg->GetDlgItem(id);
        edit->setFocus();
        // Return and the keypad's Enter are separate keys in Qt, and QDialog answers both by
        // pressing its default button, so each is tried in every edit box.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_TRUE(dlg->isVisible()) << id;
        EXPECT_EQ(dlg->result(), 0) << id;
    }
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    // This comes last because it hides the window that the earlier checks need to be visible.
    QTest::keyClick(dlg.get(), Qt::Key_Escape); // Esc closes through OnCancel
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(MainDialog, PlaneSwitchSwapsTitlesAndShowsTheMirroredTrack) {
    AddPoint(10, 20, 30);
    AddPoint(50, 60, 70);
    EXPECT_EQ(dlg->m_pAxisBottom->GetTitle(), QStringLiteral("Axis X"));
    SelectPlane(PLANE_YX);
    EXPECT_EQ(dlg->m_nPlane, PLANE_YX);
    EXPECT_EQ(dlg->m_pAxisBottom->GetTitle(), QStringLiteral("Axis Y"));
    EXPECT_EQ(dlg->m_pAxisLeft->GetTitle(), QStringLiteral("Axis X"));
    // Only the chosen plane's series is shown, but the others stay filled, as the ZY check at the
    // end confirms: its first point has X = 30, the z of (10, 20, 30).
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(dlg->m_arrSeries[std::size_t(k)]->IsVisible(), k == PLANE_YX) << k;
    }
    // On plane YX the horizontal value is y, so the point (50, 60, 70) is plotted at X = 60, Y =
    // 50.
    EXPECT_EQ(dlg->m_arrSeries[PLANE_YX]->GetPoint(1).X, 60);
    EXPECT_EQ(dlg->m_arrSeries[PLANE_YX]->GetPoint(1).Y, 50);
    // Auto Adjust frames the new plane: Y 20..60 with margins of 40/18.
    EXPECT_NEAR(dlg->m_pAxisBottom->GetMin(), 20 - 40.0 / 18, 1e-9);
    EXPECT_EQ(dlg->m_arrSeries[PLANE_ZY]->GetPoint(0).X, 30);
}

TEST_F(MainDialog, TooltipNamesTheHitPointOnlyWhenIdleAndNotPanning) {
    AddPoint(0, 0, 0);
    AddPoint(100, -35, 0);
    // The axes are set before PixelOf is called, because a point's pixel depends on the ranges
    // shown.
    dlg->UpdateAxisRange(true);
    const CChartLineSerie* serie = dlg->m_arrSeries[PLANE_XY];
    const QPoint newest = serie->PixelOf(1);
    Move(newest);
    EXPECT_EQ(dlg->m_strLastTip, QStringLiteral("X=100\r\nY=-35"));

    const QPoint middle = (serie->PixelOf(0) + newest) / 2;
    Move(middle);
    // Halfway along the line the tip names the point where the segment starts, (0, 0), and not an
    // interpolated position such as (50, -17.5).
    EXPECT_EQ(dlg->m_strLastTip, QStringLiteral("X=0\r\nY=0"));

    // The flag is set directly, so no connection is needed. The pointer is on the same pixel that
    // gave a tip before, so the empty text is due to running.
    dlg->m_bRunning = 1;
    Move(newest);
    EXPECT_EQ(dlg->m_strLastTip, QString());
    dlg->m_bRunning = 0;

    // The spot gave a tip when no button was held, so it is the right-button drag that suppresses
    // it. The release afterwards ends the drag.
    Button(QEvent::MouseButtonPress, middle, Qt::RightButton);
    Move(middle, Qt::RightButton);
    EXPECT_EQ(dlg->m_strLastTip, QString());
    Button(QEvent::MouseButtonRelease, middle, Qt::RightButton);
}

TEST_F(MainDialog, ClearTrackAsksFirst) {
    AddPoint(1, 2, 3);
    AddPoint(4, 5, 6);
    // The answers are used in order: the first click is refused and must leave both points, the
    // second is confirmed and empties the array and all the series.
    prompts.answers = {IDNO, IDYES};
    dlg->Item<QPushButton>(IDC_CLEAR_TRACK)->click();
    EXPECT_EQ(dlg->m_arrTrack.GetSize(), 2u);
    EXPECT_EQ(prompts.shown.back(), QStringLiteral("Are you sure you want to clear the data?"));
    EXPECT_EQ(prompts.captions.back(), QStringLiteral("Kestrace Software"));
    dlg->Item<QPushButton>(IDC_CLEAR_TRACK)->click();
    EXPECT_EQ(dlg->m_arrTrack.GetSize(), 0u);
    for (CChartLineSerie* serie : dlg->m_arrSeries) {
        EXPECT_EQ(serie->GetPointsCount(), 0u);
    }
    EXPECT_EQ(dlg->m_pAxisBottom->GetMin(), -10000); // the stored range of X
}

TEST_F(MainDialog, TrackColourCancelledOrChosen) {
    // With no colour set in prompts, the colour dialog counts as cancelled and the track keeps its
    // default colour.
    dlg->OnSysCommand(SYSCMD_TRACK_COLOR); // cancelled
    EXPECT_EQ(dlg->m_crTrack, 0x0080FFu);
    prompts.color = MakeColorRef(0, 200, 0);
    dlg->OnSysCommand(SYSCMD_TRACK_COLOR);
    EXPECT_EQ(dlg->m_crTrack, MakeColorRef(0, 200, 0));
    // Hidden series get the new colour too, so it stays the same when the user switches planes.
    for (CChartLineSerie* serie : dlg->m_arrSeries) {
        EXPECT_EQ(serie->GetLineColor(), MakeColorRef(0, 200, 0));
    }
    EXPECT_EQ(prompts.colorDialogs, 2);
}

TEST_F(MainDialog, RangesFollowAutoAdjustResetRangeAndStoredValues) {
    AddPoint(3, 4, 5);
    dlg->UpdateAxisRange(false);
    // A single point has no extent, so the axes open by 1 on each side: X from 3 - 1 = 2, and Y up
    // to 4 + 1 = 5.
    EXPECT_EQ(dlg->m_pAxisBottom->GetMin(), 2);
    EXPECT_EQ(dlg->m_pAxisLeft->GetMax(), 5);

    // Auto Adjust off: new data change nothing; Reset Range shows the stored ranges.
    dlg->Item<QCheckBox>(IDC_CHECK_AUTO_ADJUST)->click();
    EXPECT_EQ(dlg->m_bAutoAdjust, 0);
    AddPoint(300, 400, 500);
    dlg->UpdateAxisRange(false);
    EXPECT_EQ(dlg->m_pAxisBottom->GetMin(), 2);
    // Entries 1 and 4 are the lower and upper limits of Y, which is the left axis on the XY plane.
    // X keeps its stored minimum of -10000.
    dlg->m_dAxisRange[1] = -50;
    dlg->m_dAxisRange[4] = 50;
    dlg->Item<QPushButton>(IDC_RESET_RANGE)->click();
    EXPECT_EQ(dlg->m_pAxisBottom->GetMin(), -10000);
    EXPECT_EQ(dlg->m_pAxisLeft->GetMin(), -50);
    EXPECT_EQ(dlg->m_pAxisLeft->GetMax(), 50);

    // Equal Scale ticked while Auto Adjust is off changes nothing.
    dlg->Item<QCheckBox>(IDC_CHECK_EQUAL_SCALE)->click();
    EXPECT_EQ(dlg->m_bEqualScale, 1);
    EXPECT_EQ(dlg->m_pAxisLeft->GetMin(), -50);
}

TEST_F(MainDialog, WindowMenuOffersLanguageThenTrackColour) {
    // Queued before the menu opens so that it can run while the popup is on screen. It reads the
    // entries and then closes the menu, which would otherwise wait for a user.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_TRUE(actions[0]->isSeparator());
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Language(&L)"));
        EXPECT_EQ(actions[2]->text(), QStringLiteral("Track Color(&T)"));
        menu->close();
    });
    dlg->ShowSystemMenu(dlg->mapToGlobal(QPoint(10, 10)));
}

// Screenshots of the main window in each language, kept under build/screenshots.
TEST(MainDialogScreens, BothLanguages) {
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(lang);
        // A new window is built after each language change, so its texts are created in that
        // language.
        CKestraceDlg dlg;
        dlg.show();
        QApplication::processEvents();
        const QString name = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/main_%1.png")
                                 .arg(lang == LANGID_CHINESE ? "zh" : "en");
        EXPECT_TRUE(dlg.grab().toImage().save(name));
        EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("NORVAK-")));
    }
    // The language outlasts the window, so English is restored for whatever runs next.
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
