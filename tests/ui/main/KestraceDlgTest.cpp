// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/KestraceDlg.h"
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/resources/Language.h"

#include "ui/resources/DialogTemplates.h"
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
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the main dialog, its chart and its template-built pop-ups under GoogleTest and checks
// what a user would see: captions, layout, axis ranges, tooltips, menus, colours and focus. In the
// fixture tests a started dialog is built in SetUp; points go straight into its track or input
// goes to its widgets, and the results are read back from the axes, the six plane series and the
// stored state fields. Some mouse tests send events directly to the chart, while others go through
// the window so that Qt does its own routing. Scripted prompts answer the modal questions. The UI
// language is shared between tests, so those that change it set it back to English.
class MainDialog : public ::testing::Test {
protected:
    void SetUp() override { dlg = MakeStartedDialog(); }
    void TearDown() override { dlg.reset(); }

    // Takes a position in chart coordinates and delivers it straight to the chart, without the
    // window's routing. sendEvent returns after the event is handled, so a test can check the
    // result on its next line. The held buttons default to none, which the chart reads as a plain
    // hover.
    void Move(QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, QPointF(pos), dlg->Chart().mapToGlobal(QPointF(pos)),
                      Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&dlg->Chart(), &e);
    }
    // The buttons state follows Qt's convention: on a press it already includes the pressed
    // button, on a release it no longer does. With a single button involved, that leaves NoButton
    // for the release.
    void Button(QEvent::Type type, QPoint pos, Qt::MouseButton button) {
        QMouseEvent e(type, QPointF(pos), dlg->Chart().mapToGlobal(QPointF(pos)), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg->Chart(), &e);
    }
    // setCurrentIndex changes the selection but does not emit activated, which Qt reserves for a
    // choice made by the user. The signal is therefore emitted by hand, after the index is set, so
    // that a handler sees the new plane.
    void SelectPlane(int plane) {
        dlg->PlaneCombo()->setCurrentIndex(plane);
        emit dlg->PlaneCombo()->activated(plane);
    }
    // The first field is the track size before the add, so the samples of one test are numbered 0,
    // 1, 2 and so on.
    void AddPoint(double x, double y, double z) {
        dlg->Track().Add(tagTrackItem{std::uint32_t(dlg->Track().GetSize()), x, y, z});
    }

    // Declared before the dialog, so it exists when SetUp builds the dialog and is destroyed after
    // it.
    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};

TEST_F(MainDialog, StartsWithCaptionPlanesAndDefaults) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("NORVAK-Kestrace Software(V1.0.1)"));
    EXPECT_EQ(dlg->PlaneCombo()->count(), 6);
    EXPECT_EQ(dlg->PlaneCombo()->itemText(5), QStringLiteral("ZY"));
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_PERIOD)->text(), QStringLiteral("20"));
    EXPECT_EQ(dlg->Item<QComboBox>(IDC_COMBO_TYPE)->currentIndex(), 1);
    ASSERT_EQ(dlg->Channels().size(), 3u);
    EXPECT_EQ(dlg->Channels()[2].strName, QStringLiteral("D2"));
    EXPECT_EQ(dlg->PlaneSeries().size(), 6u);
    EXPECT_EQ(dlg->Track().GetGrowBy(), 100000u);
    EXPECT_EQ(dlg->GetDlgItem(IDC_CHART), &dlg->Chart());
    const tagStateFields fields = dlg->StateFields();
    // Looks at the bytes in memory order, so the check pins the stored layout whatever the byte
    // order of the machine: the first part of the address must lie at the lowest memory position
    // and the last part at the highest.
    const auto* ip = reinterpret_cast<const unsigned char*>(&fields.serialInfo.dwIPAddress);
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
    // The baseline is taken after the one-pixel resize above, so the comparison below measures
    // only the second resize.
    std::map<int, QRect> before;
    for (int id : right) {
        before[id] = dlg->GetDlgItem(id)->geometry();
    }
    const QRect grid = dlg->ChannelGrid().geometry();
    const QRect chart = dlg->Chart().geometry();
    // The two amounts differ, so a rule that mixed up width and height would fail.
    const int d = 120, e = 70;
    dlg->resize(dlg->width() + d, dlg->height() + e);
    // The right column keeps its distance to the right edge: it moves by 120 pixels across, and
    // not at all downwards.
    for (int id : right) {
        EXPECT_EQ(dlg->GetDlgItem(id)->geometry(), before[id].translated(d, 0)) << id;
    }
    // The grid sticks to the bottom and stretches sideways: it moves down by 70 and gets 120
    // wider, while its height stays. The chart above takes up the growth in both directions.
    EXPECT_EQ(dlg->ChannelGrid().geometry(),
              QRect(grid.x(), grid.y() + e, grid.width() + d, grid.height()));
    EXPECT_EQ(dlg->Chart().geometry(),
              QRect(chart.x(), chart.y(), chart.width() + d, chart.height() + e));
    // The grid ends 3 pixels above the window's bottom edge (frame included).
    const QRect frame = dlg->frameGeometry();
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge just
    // below the grid. Both sides of the comparison are in screen coordinates because the frame
    // lies outside the dialog's own.
    const QPoint gridBottom =
        dlg->mapToGlobal(QPoint(0, dlg->ChannelGrid().geometry().bottom() + 1));
    EXPECT_EQ(gridBottom.y(), frame.y() + frame.height() - 3);
}

TEST_F(MainDialog, MaximisedFlagFollowsTheWindowState) {
    dlg->showMaximized();
    // Lets the window state change reach the dialog before the flag is read; the same holds after
    // each step below.
    QApplication::processEvents();
    EXPECT_EQ(dlg->StateFields().bMaximized, 1);
    dlg->showMinimized();
    QApplication::processEvents();
    // Minimising must not clear the flag: it keeps telling whether the window was maximised
    // before, and goes to 0 only when the window is shown normal.
    EXPECT_EQ(dlg->StateFields().bMaximized, 1);
    dlg->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(dlg->StateFields().bMaximized, 0);
}

TEST_F(MainDialog, EnterNeverClosesTheDialog) {
    for (int id : {IDC_EDIT_ADDRESS, IDC_EDIT_VALUE, IDC_EDIT_PERIOD}) {
        QWidget* edit = dlg->GetDlgItem(id);
        edit->setFocus();
        // A line edit passes Return on to its dialog, and a QDialog would normally press its
        // default button in response. Both keys are tried, since the main key and the keypad key
        // have different codes.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_TRUE(dlg->isVisible()) << id;
        // A QDialog closed through accept() would have the result 1, so 0 shows that this path was
        // not taken.
        EXPECT_EQ(dlg->result(), 0) << id;
    }
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    QTest::keyClick(dlg.get(), Qt::Key_Escape); // Esc closes through OnCancel
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(MainDialog, PlaneSwitchSwapsTitlesAndShowsTheMirroredTrack) {
    // The three coordinates differ in each point, so a series that picks the wrong one cannot pass
    // by chance.
    AddPoint(10, 20, 30);
    AddPoint(50, 60, 70);
    EXPECT_EQ(dlg->AxisBottom()->GetTitle(), QStringLiteral("Axis X"));
    SelectPlane(PLANE_YX);
    EXPECT_EQ(dlg->StateFields().nPlane, PLANE_YX);
    EXPECT_EQ(dlg->AxisBottom()->GetTitle(), QStringLiteral("Axis Y"));
    EXPECT_EQ(dlg->AxisLeft()->GetTitle(), QStringLiteral("Axis X"));
    // Exactly one of the six series is visible, the one whose index equals the plane.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(dlg->PlaneSeries()[std::size_t(k)]->IsVisible(), k == PLANE_YX) << k;
    }
    // The YX plane puts Y across and X upwards, so the point (50, 60, 70) is stored in its series
    // as X = 60, Y = 50.
    EXPECT_EQ(dlg->PlaneSeries()[PLANE_YX]->GetPoint(1).X, 60);
    EXPECT_EQ(dlg->PlaneSeries()[PLANE_YX]->GetPoint(1).Y, 50);
    // Auto Adjust frames the new plane: Y 20..60 with margins of 40/18.
    EXPECT_NEAR(dlg->AxisBottom()->GetMin(), 20 - 40.0 / 18, 1e-9);
    // Hidden series are filled as well: the ZY series holds Z = 30 of the first point as its
    // horizontal value although it is not shown.
    EXPECT_EQ(dlg->PlaneSeries()[PLANE_ZY]->GetPoint(0).X, 30);
}

TEST_F(MainDialog, TooltipNamesTheHitPointOnlyWhenIdleAndNotPanning) {
    AddPoint(0, 0, 0);
    AddPoint(100, -35, 0);
    // The range has to be settled before PixelOf is called, because pixel positions depend on the
    // axes.
    dlg->UpdateAxisRange(true);
    const CChartLineSerie* serie = dlg->PlaneSeries()[PLANE_XY];
    const QPoint newest = serie->PixelOf(1);
    Move(newest);
    EXPECT_EQ(dlg->LastTip(), QStringLiteral("X=100\r\nY=-35"));

    // Halfway between the two points there is only the connecting line. A hit on it is reported as
    // the point where that segment begins, here (0, 0).
    const QPoint middle = (serie->PixelOf(0) + newest) / 2;
    Move(middle);
    EXPECT_EQ(dlg->LastTip(), QStringLiteral("X=0\r\nY=0"));

    // The mouse goes to the very pixel that gave a tip before, so only the running state can
    // explain the empty text.
    CKestraceDlgTestPeer::SetRunning(*dlg, true);
    Move(newest);
    EXPECT_EQ(dlg->LastTip(), QString());
    // Running is switched off again so that the next check depends on the pan alone.
    CKestraceDlgTestPeer::SetRunning(*dlg, false);

    Button(QEvent::MouseButtonPress, middle, Qt::RightButton);
    Move(middle, Qt::RightButton);
    EXPECT_EQ(dlg->LastTip(), QString());
    Button(QEvent::MouseButtonRelease, middle, Qt::RightButton);
}

// Samples that are not numbers (a REAL register holding NaN): the auto range frames the rest,
// and the tooltip names the hit point and says how many the plane passed by.
TEST_F(MainDialog, TheRangeAndTheTooltipPassBySamplesThatAreNotNumbers) {
    // In the XY plane samples 1 and 3 drop out, one for its X and one for its Y. Sample 2 stays,
    // because its NaN is in Z, which this plane does not use.
    AddPoint(0, 0, 0);
    AddPoint(std::nan(""), 5, 1);
    AddPoint(100, -35, std::nan(""));
    AddPoint(50, HUGE_VAL, 2);
    AddPoint(60, 10, 3); // alone between its neighbours: a line only to the next one
    AddPoint(70, 20, 4);
    dlg->UpdateAxisRange(true);
    // The remaining X values run from 0 to 100 and the margin is 1/18 of the span, so the axis
    // starts at about -5.56.
    EXPECT_NEAR(dlg->AxisBottom()->GetMin(), 0 - 100.0 / 18, 1e-9);
    EXPECT_NEAR(dlg->AxisBottom()->GetMax(), 100 + 100.0 / 18, 1e-9);
    // The remaining Y values run from -35 to 20, a span of 55, which puts the top at about 23.06.
    EXPECT_NEAR(dlg->AxisLeft()->GetMax(), 20 + 55.0 / 18, 1e-9);
    const CChartLineSerie* serie = dlg->PlaneSeries()[PLANE_XY];
    // Samples that are passed by keep their place in the series, so index 4 is still the point
    // (60, 10).
    Move(serie->PixelOf(4));
    EXPECT_EQ(dlg->LastTip(),
              QStringLiteral("X=60\r\nY=10\r\n2 samples that are not numbers were left out"));
    // Which samples drop out depends on the plane: here they are 2 and 3, so the count is again 2,
    // but for a different pair.
    SelectPlane(PLANE_YZ); // Y and Z: one is NaN in Z, one infinite in Y, one NaN in X is fine
    dlg->UpdateAxisRange(true);
    EXPECT_TRUE(std::isfinite(dlg->AxisLeft()->GetMin()) &&
                std::isfinite(dlg->AxisLeft()->GetMax()));
    // Sample 1 was left out in XY because of its X, yet it can be hit here with Y = 5 and Z = 1.
    Move(dlg->PlaneSeries()[PLANE_YZ]->PixelOf(1));
    EXPECT_EQ(dlg->LastTip(),
              QStringLiteral("Y=5\r\nZ=1\r\n2 samples that are not numbers were left out"));
}

TEST_F(MainDialog, ClearTrackAsksFirst) {
    AddPoint(1, 2, 3);
    AddPoint(4, 5, 6);
    // The answers are used up in order: the first click gets No and must leave both points, the
    // second gets Yes.
    prompts.answers = {IDNO, IDYES};
    dlg->Item<QPushButton>(IDC_CLEAR_TRACK)->click();
    EXPECT_EQ(dlg->Track().GetSize(), 2u);
    EXPECT_EQ(prompts.shown.back(), QStringLiteral("Are you sure you want to clear the data?"));
    EXPECT_EQ(prompts.captions.back(), QStringLiteral("Kestrace Software"));
    dlg->Item<QPushButton>(IDC_CLEAR_TRACK)->click();
    EXPECT_EQ(dlg->Track().GetSize(), 0u);
    // Clearing has to empty the series of all planes, not only the visible one, or old points
    // would reappear on a plane switch.
    for (CChartLineSerie* serie : dlg->PlaneSeries()) {
        EXPECT_EQ(serie->GetPointsCount(), 0u);
    }
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), -10000); // the stored range of X
}

TEST_F(MainDialog, TrackColourCancelledOrChosen) {
    // No colour has been scripted yet, which the prompts treat as a cancelled dialog, so the
    // stored colour must stay as it was.
    dlg->OnSysCommand(SYSCMD_TRACK_COLOR); // cancelled
    EXPECT_EQ(dlg->StateFields().crTrack, 0x0080FFu);
    prompts.color = MakeColorRef(0, 200, 0);
    dlg->OnSysCommand(SYSCMD_TRACK_COLOR);
    EXPECT_EQ(dlg->StateFields().crTrack, MakeColorRef(0, 200, 0));
    // The new colour goes to the hidden planes too, so a later switch shows the same one.
    for (CChartLineSerie* serie : dlg->PlaneSeries()) {
        EXPECT_EQ(serie->GetLineColor(), MakeColorRef(0, 200, 0));
    }
    // The cancelled dialog counts as well, hence two.
    EXPECT_EQ(prompts.colorDialogs, 2);
}

TEST_F(MainDialog, RangesFollowAutoAdjustResetRangeAndStoredValues) {
    AddPoint(3, 4, 5);
    dlg->UpdateAxisRange(false);
    // A single point has no span to take a margin from, so the range reaches one unit to each
    // side: X = 3 gives a minimum of 2, and Y = 4 gives a maximum of 5.
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), 2);
    EXPECT_EQ(dlg->AxisLeft()->GetMax(), 5);

    // Auto Adjust off: new data change nothing; Reset Range shows the stored ranges.
    dlg->Item<QCheckBox>(IDC_CHECK_AUTO_ADJUST)->click();
    EXPECT_EQ(dlg->StateFields().bAutoAdjust, 0);
    // Far outside the current range, so the axis would clearly move if the automatic range were
    // still at work.
    AddPoint(300, 400, 500);
    dlg->UpdateAxisRange(false);
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), 2);
    // Entries 1 and 4 are the stored minimum and maximum of Y. Changing them shows nothing yet;
    // the axes take them over at the click on Reset Range.
    EditStateFields(*dlg, [](tagStateFields& f) {
        f.dAxisRange[1] = -50;
        f.dAxisRange[4] = 50;
    });
    dlg->Item<QPushButton>(IDC_RESET_RANGE)->click();
    // The X entry was not edited, so the bottom axis returns to its stored -10000 instead of
    // framing the points.
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), -10000);
    EXPECT_EQ(dlg->AxisLeft()->GetMin(), -50);
    EXPECT_EQ(dlg->AxisLeft()->GetMax(), 50);

    // Equal Scale ticked while Auto Adjust is off changes nothing.
    dlg->Item<QCheckBox>(IDC_CHECK_EQUAL_SCALE)->click();
    // The tick is stored even though the axes stay put.
    EXPECT_EQ(dlg->StateFields().bEqualScale, 1);
    EXPECT_EQ(dlg->AxisLeft()->GetMin(), -50);
}

TEST_F(MainDialog, WindowMenuOffersLanguageTrackColourAnalysisTimeView3DViewTriggerThenTrail) {
    // Queued before the menu is opened, because ShowSystemMenu holds the test until the menu
    // closes. The zero timer then fires inside the menu's own event loop, where the menu is the
    // active pop-up.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Takes the list while the menu is open, so the checks below can run after the close.
        const auto actions = menu->actions();
        menu->close(); // before any check can return
        ASSERT_EQ(actions.size(), 8);
        EXPECT_TRUE(actions[0]->isSeparator());
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Language(&L)"));
        EXPECT_EQ(actions[2]->text(), QStringLiteral("Track Color(&T)"));
        EXPECT_EQ(actions[3]->text(), QStringLiteral("Analysis(&A)"));
        EXPECT_EQ(actions[4]->text(), QStringLiteral("Time View(&V)"));
        EXPECT_EQ(actions[5]->text(), QStringLiteral("3D View(&D)"));
        EXPECT_EQ(actions[6]->text(), QStringLiteral("Trigger(&G)..."));
        EXPECT_EQ(actions[7]->text(), QStringLiteral("Trail(&R)"));
        ASSERT_NE(actions[7]->menu(), nullptr);
        QStringList trail;
        for (const QAction* a : actions[7]->menu()->actions()) {
            // Marks the checked entry with a star, so one list comparison covers texts, order and
            // the current choice together.
            trail << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        }
        EXPECT_EQ(trail, (QStringList{"Off: the whole track *", "The last 1 s", "The last 10 s",
                                      "The last 60 s", "", QStringLiteral("Fade, \u03c4 = 1 s"),
                                      QStringLiteral("Fade, \u03c4 = 10 s"),
                                      QStringLiteral("Fade, \u03c4 = 60 s")}));
    });
    dlg->ShowSystemMenu(dlg->mapToGlobal(QPoint(10, 10)));
}

// Counts and closes the pop-up menus that open while it lives (a menu opened by mistake would
// otherwise hold the test in its own event loop).
class MenuWatch {
public:
    // Polls every 20 ms. The timer keeps firing inside a menu's own event loop, which is what lets
    // the watch close a menu while the test itself is held up in it.
    MenuWatch() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                // Each pop-up is closed as soon as it is counted, so it does not count again on
                // the next tick.
                ++menus;
                popup->close();
            }
        });
        m_timer.start();
    }
    int menus = 0;

private:
    // As a member it ends with the watch, and the connection that captured this ends with it.
    QTimer m_timer;
};

// Real event delivery: the press and release go to the window, so Qt itself creates the
// context-menu event for the right press (a fixed fault: the dialog's window menu took it, held
// the mouse, and the chart stayed panning on every later move).
TEST_F(MainDialog, RightDragInTheChartOnlyPansAndNothingStaysStuck) {
    MenuWatch watch;
    QWindow* window = dlg->windowHandle();
    const QRect plot = dlg->Chart().GetPlottingRect();
    // QTest sends to the window in window coordinates, so the centre of the plot is first mapped
    // from the chart to the dialog.
    const QPoint start = dlg->Chart().mapTo(dlg.get(), plot.center());
    const double min0 = dlg->AxisBottom()->GetMin();
    QTest::mousePress(window, Qt::RightButton, {}, start);
    QTest::mouseMove(window, start + QPoint(50, 0));
    QTest::mouseRelease(window, Qt::RightButton, {}, start + QPoint(50, 0));
    EXPECT_EQ(watch.menus, 0);
    EXPECT_LT(dlg->AxisBottom()->GetMin(), min0); // dragged right: the view moved left

    // Read after the release: from here on the view has to stay where the pan left it.
    const double min1 = dlg->AxisBottom()->GetMin();
    QTest::mouseMove(window, start + QPoint(90, 40));
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), min1); // a plain move does not pan
    EXPECT_EQ(dlg->Chart().m_bTrackingActive, 1);

    // A left drag down and to the right draws a zoom box of 60 by 60 pixels, which shows that the
    // chart still accepts a new gesture after the pan.
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(60, 60));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(60, 60));
    EXPECT_LT(dlg->AxisBottom()->GetMax() - dlg->AxisBottom()->GetMin(), 20000.0); // zoomed
    EXPECT_EQ(watch.menus, 0);
}

// However the chart loses the mouse in the middle of a gesture, the gesture ends.
TEST_F(MainDialog, LostMouseEndsPanAndZoomBox) {
    // Each way of losing the mouse runs with both buttons, the right for a pan and the left for a
    // zoom box, which makes six passes.
    const QPoint inside = dlg->Chart().GetPlottingRect().center();
    const std::function<void()> losses[] = {
        [&] { Move(inside + QPoint(5, 5)); }, // a move with no button held: the release went
                                              // elsewhere
        [&] {
            QEvent e(QEvent::WindowDeactivate);
            QApplication::sendEvent(&dlg->Chart(), &e);
        },
        [&] {
            QEvent e(QEvent::Leave); // a pop-up took the mouse
            QApplication::sendEvent(&dlg->Chart(), &e);
        },
    };
    for (std::size_t i = 0; i < std::size(losses); ++i) {
        for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
            Button(QEvent::MouseButtonPress, inside, button);
            losses[i]();
            // Read only after the loss, since the loss itself may be a move. The later move and
            // the late release are measured against this value.
            const double min = dlg->AxisBottom()->GetMin();
            Move(inside + QPoint(30, 30));
            EXPECT_EQ(dlg->Chart().m_bTrackingActive, 1) << i << " " << button;
            EXPECT_EQ(dlg->AxisBottom()->GetMin(), min) << i << " " << button;
            // The release arrives after the gesture has already ended, so it must not apply a zoom
            // box that was begun before.
            Button(QEvent::MouseButtonRelease, inside + QPoint(30, 30), button);
            EXPECT_EQ(dlg->AxisBottom()->GetMin(), min) << i << " " << button; // no zoom
        }
    }
}

TEST_F(MainDialog, WindowMenuOpensFromTheFreeAreaOnly) {
    MenuWatch watch;
    QWindow* window = dlg->windowHandle();
    const QWidget* run = dlg->GetDlgItem(IDC_RUN);
    // The button is a child of the dialog, so its geometry is already in the coordinates the
    // window expects.
    QTest::mouseClick(window, Qt::RightButton, {}, run->geometry().center());
    EXPECT_EQ(watch.menus, 0);
    // Below the Run button, inside the window: no control there.
    const QPoint free(run->geometry().center().x(), run->geometry().bottom() + 3);
    // Makes sure the chosen spot is really empty. With a control there, the click would test the
    // first case again.
    ASSERT_EQ(dlg->childAt(free), nullptr);
    QTest::mouseClick(window, Qt::RightButton, {}, free);
    // Keeps processing events until the watch has counted the menu, as its timer may need a moment
    // to see it.
    QTRY_COMPARE(watch.menus, 1);
}

TEST_F(MainDialog, ChartIsTheFirstTabStopAndHasTheFocusAtStart) {
    dlg->activateWindow();
    // Lets the activation events arrive before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(dlg->focusWidget(), &dlg->Chart());
    // The key goes to whichever widget has the focus, so a period field focused at start would no
    // longer read 20.
    QTest::keyClick(dlg->focusWidget(), Qt::Key_5); // typing at start-up leaves the period alone
    EXPECT_EQ(dlg->Item<QLineEdit>(IDC_EDIT_PERIOD)->text(), QStringLiteral("20"));
    // Then the template's order: the channel table, the period.
    QTest::keyClick(&dlg->Chart(), Qt::Key_Tab);
    EXPECT_EQ(dlg->focusWidget(), &dlg->ChannelGrid());
    QTest::keyClick(&dlg->ChannelGrid(), Qt::Key_Tab);
    EXPECT_EQ(dlg->focusWidget(), dlg->GetDlgItem(IDC_EDIT_PERIOD));
}

TEST(WindowFrames, PopupsAreFixedAndTheMainWindowNeverShrinksBelowItsTemplate) {
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        for (int id : {IDD_ELEM_SELECT, IDD_LANGUAGE, IDD_COMM_SETTING}) {
            CTemplateDialog popup(GetDialogTemplate(id, lang));
            // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
            EXPECT_EQ(popup.minimumSize(), popup.maximumSize()) << id;
            EXPECT_EQ(popup.minimumSize(), popup.size()) << id;
        }
        CTemplateDialog main(GetDialogTemplate(IDD_KESTRACE_DIALOG, lang));
        EXPECT_EQ(main.minimumSize(), main.size());
        // The main window is bounded from below only: it cannot get smaller than its template but
        // has ample room to grow.
        EXPECT_GT(main.maximumWidth(), 10000);
    }
}

// Every window shows exactly its own caption: nothing is appended to it.
TEST(WindowCaptions, InBothLanguages) {
    // The captions are UTF-16 literals, so the Chinese ones do not depend on the narrow character
    // encoding.
    struct Case {
        int lang;
        int id;
        const char16_t* caption;
    } const cases[] = {
        {LANGID_ENGLISH, IDD_ELEM_SELECT, u"Channel"},
        {LANGID_ENGLISH, IDD_LANGUAGE, u"Language Switching"},
        {LANGID_ENGLISH, IDD_COMM_SETTING, u"Communication config"},
        {LANGID_CHINESE, IDD_ELEM_SELECT, u"通道选择"},
        {LANGID_CHINESE, IDD_LANGUAGE, u"语言切换"},
        {LANGID_CHINESE, IDD_COMM_SETTING, u"连接设置"},
    };
    for (const Case& c : cases) {
        CTemplateDialog dialog(GetDialogTemplate(c.id, c.lang));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(c.caption));
    }
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        // The main window is checked apart from the pop-ups because its caption is read from a
        // started dialog, not from the bare template.
        auto dlg = MakeStartedDialog(lang);
        EXPECT_EQ(dlg->windowTitle(),
                  QString::fromUtf16(lang == LANGID_CHINESE ? u"NORVAK-Kestrace软件(V1.0.1)"
                                                            : u"NORVAK-Kestrace Software(V1.0.1)"));
    }
    // The language outlives this test, so it is set back for the tests that follow.
    SetUiLanguage(LANGID_ENGLISH);
    // The platform appends the display name to every title when one is set.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
}

// Screenshots of the main window in each language, kept under build/screenshots.
TEST(MainDialogScreens, BothLanguages) {
    // Saving an image does not create missing folders, so the path has to exist first.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        // Set before the dialog is constructed, so that it is built in this language.
        SetUiLanguage(lang);
        CKestraceDlg dlg;
        dlg.show();
        // Gives the shown window the chance to lay itself out and paint before it is captured.
        QApplication::processEvents();
        const QString name = QStringLiteral(KESTRACE_SCREENSHOT_DIR "/main_%1.png")
                                 .arg(lang == LANGID_CHINESE ? "zh" : "en");
        // grab() renders the widget itself, so other windows on the screen do not get into the
        // picture.
        EXPECT_TRUE(dlg.grab().toImage().save(name));
        EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("NORVAK-")));
    }
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
