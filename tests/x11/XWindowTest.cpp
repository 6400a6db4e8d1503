// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a user meets them on an X server: the title the window manager shows, and
// mouse gestures sent as real X events with xdotool.

#include "app/KestraceApp.h"
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "platform/chart/ChartAxis.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/TimeViewDlg.h"
#include "ui/view3d/View3DCanvas.h"
#include "ui/view3d/View3DDlg.h"
#include "x11/XEvents.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The title the X server holds for the window, as a window manager reads it.
QString RealTitle(QWidget& w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    return XDoTool({QStringLiteral("getwindowname"), QString::number(w.winId())});
}

std::map<int, QString> g_titles; // dialog id -> the title the X server holds

// One pass of the application's dialog loop: the main window, the language dialog it opens,
// and the other two dialogs, each read from the X server, then closed.
void ReadTitlesOfThisPass(CKestraceDlg* dlg) {
    QTimer::singleShot(0, dlg, [dlg] {
        g_titles[IDD_KESTRACE_DIALOG] = RealTitle(*dlg);
        QTimer::singleShot(0, [] {
            auto* language = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(language, nullptr);
            g_titles[IDD_LANGUAGE] = RealTitle(*language);
            language->reject();
        });
        dlg->OnSysCommand(SYSCMD_LANGUAGE);
        for (int id : {IDD_ELEM_SELECT, IDD_COMM_SETTING}) {
            CTemplateDialog popup(GetDialogTemplate(id), dlg);
            popup.show();
            g_titles[id] = RealTitle(popup);
        }
        dlg->OnCancel();
    });
}

// The application as it starts (so that nothing it sets up can add to a title), in each
// language.
TEST(XWindows, TitlesAreExactlyTheCaptions) {
    ScriptedPrompts prompts;
    struct Case {
        const char* cmdLine;
        std::map<int, const char16_t*> titles;
    } const cases[] = {
        {"1",
         {{IDD_KESTRACE_DIALOG, u"NORVAK-Kestrace Software(V1.0.1)"},
          {IDD_ELEM_SELECT, u"Channel"},
          {IDD_LANGUAGE, u"Language Switching"},
          {IDD_COMM_SETTING, u"Communication config"}}},
        {"0",
         {{IDD_KESTRACE_DIALOG, u"NORVAK-Kestrace软件(V1.0.1)"},
          {IDD_ELEM_SELECT, u"通道选择"},
          {IDD_LANGUAGE, u"语言切换"},
          {IDD_COMM_SETTING, u"连接设置"}}},
    };
    for (const Case& c : cases) {
        g_titles.clear();
        CKestraceApp app(QString::fromLatin1(c.cmdLine));
        app.m_pfnDialogCreated = ReadTitlesOfThisPass;
        app.InitInstance();
        for (const auto& [id, title] : c.titles) {
            EXPECT_EQ(g_titles[id].toStdString(), QString::fromUtf16(title).toStdString())
                << c.cmdLine << " " << id;
        }
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// A right drag in the chart pans and opens no menu; afterwards a plain move changes nothing
// and the coordinate tracking is back; a left drag still zooms.
TEST(XWindows, RightDragInTheChartPansAndLeavesNothingStuck) {
    ScriptedPrompts prompts;
    auto dlg = MakeStartedDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    int menus = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    watch.start(20);
    const QPoint at = dlg->Chart().mapToGlobal(dlg->Chart().GetPlottingRect().center());
    MouseTo(at);
    const double min0 = dlg->AxisBottom()->GetMin();
    Mouse({QStringLiteral("mousedown"), QStringLiteral("3")});
    MouseTo(at + QPoint(30, 0));
    MouseTo(at + QPoint(60, 0));
    Mouse({QStringLiteral("mouseup"), QStringLiteral("3")});
    EXPECT_EQ(menus, 0);
    const double min1 = dlg->AxisBottom()->GetMin();
    EXPECT_LT(min1, min0);

    MouseTo(at + QPoint(100, 50));
    EXPECT_EQ(dlg->AxisBottom()->GetMin(), min1);
    EXPECT_EQ(dlg->Chart().m_bTrackingActive, 1);

    Mouse({QStringLiteral("mousedown"), QStringLiteral("1")});
    MouseTo(at + QPoint(160, 110));
    Mouse({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_LT(dlg->AxisBottom()->GetMax() - dlg->AxisBottom()->GetMin(), 20000.0);
    EXPECT_EQ(menus, 0);
}

// The real progress window, everything else scripted.
struct RealProgressPrompts : ScriptedPrompts {
    std::unique_ptr<CProgress> BeginProgress(QWidget* parent, const QString& label,
                                             qint64 total) override {
        return CPrompts::BeginProgress(parent, label, total);
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override {
        ++openDialogs;
        return {};
    }
    int openDialogs = 0;
};

// Clicks on Clear Track and Import Data while an export runs, from its first moment: nothing
// but the progress window answers (a fixed fault: a click in the first 300 ms cleared the
// track being written, and the program crashed).
TEST(XWindows, ClicksDuringAnExportReachNothingButItsProgress) {
    RealProgressPrompts prompts;
    // The first question is answered No, any later one Yes.
    prompts.answers = {IDNO, IDYES, IDYES, IDYES};
    auto dlg = MakeStartedDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    constexpr std::uint32_t kPoints = 7200000;
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        dlg->Track().Add(tagTrackItem{i, double(i % 1000), double(i % 777), 1.0});
    }
    dlg->ClearTrackSeries(); // the views take the points
    const QTemporaryDir dir;
    prompts.saveName = dir.filePath(QStringLiteral("busy.csv"));
    QString script = QStringLiteral("sleep 0.05");
    for (int i = 0; i < 8; ++i) {
        const QPoint at =
            dlg->GetDlgItem(i % 2 ? IDC_IMPORT : IDC_CLEAR_TRACK)->mapToGlobal(QPoint(10, 8));
        script +=
            QStringLiteral("; xdotool mousemove %1 %2 click 1; sleep 0.1").arg(at.x()).arg(at.y());
    }
    // Idle, a click on Clear Track asks its question (answered No).
    const QPoint clear = dlg->GetDlgItem(IDC_CLEAR_TRACK)->mapToGlobal(QPoint(10, 8));
    XDoTool({QStringLiteral("mousemove"), QString::number(clear.x()), QString::number(clear.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(300);
    ASSERT_EQ(prompts.shown, std::vector<QString>{LoadResString(IDS_CLEAR_QUESTION)});
    prompts.shown.clear();
    // Not detached: its clicks must not outlive the test and land in the next one's windows.
    QProcess clicker;
    clicker.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(clicker.waitForStarted());
    dlg->OnBnClickedExport();
    clicker.waitForFinished(10000);
    EXPECT_EQ(dlg->Track().GetSize(), kPoints);
    EXPECT_EQ(prompts.shown, std::vector<QString>{LoadResString(IDS_EXPORT_OK)});
    EXPECT_EQ(prompts.openDialogs, 0);
    QFile written(prompts.saveName);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count('\n'), qsizetype(kPoints) + 1);
}

// The time view as a user meets it, in each language: opened from the window menu by real
// clicks, its title, two clicks in a chart place A and B, a drag moves A, the arrow key moves
// B a sample, and resting the mouse on the main chart's path moves the hover cursor.
TEST(XWindows, TheTimeViewByMenuClicksDragsAndKeys) {
    ScriptedPrompts prompts;
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SCOPED_TRACE(lang);
        auto dlg = MakeStartedDialog(lang);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        // A square of side 1000, a unit a sample, corners at 0, 1000, 2000, 3000 and 4000.
        for (std::uint32_t i = 0; i <= 4000; ++i) {
            const double k = double(i % 1000);
            const double x[] = {k, 1000.0, 1000.0 - k, 0.0, 0.0};
            const double y[] = {0.0, k, 1000.0, 1000.0 - k, 0.0};
            dlg->Track().Add(tagTrackItem{i, x[i / 1000], y[i / 1000], 0.0});
        }
        dlg->ClearTrackSeries();
        dlg->UpdateAxisRange(true);
        auto click = [](QPoint at) {
            XDoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            QTest::qWait(150);
        };
        OpenFromWindowMenu(*dlg, LoadResString(IDS_MENU_TIMEVIEW),
                           [&] { return dlg->TimeViewWindow() != nullptr; });
        CTimeViewDlg* view = dlg->TimeViewWindow();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(RealTitle(*view), LoadResString(IDS_TIMEVIEW_TITLE));
        view->Refresh();
        QTest::qWait(100);

        CChartCtrl& x = view->Chart(CTimeViewDlg::CURVE_X);
        auto pixelOf = [&](std::size_t position) {
            return x.mapToGlobal(
                QPoint(x.GetBottomAxis()->ValueToPixel(view->Times()[position].dTime),
                       x.GetPlottingRect().center().y()));
        };
        click(pixelOf(1000));
        click(pixelOf(3000));
        ASSERT_TRUE(view->Cursor(CTimeViewDlg::CURSOR_A));
        ASSERT_TRUE(view->Cursor(CTimeViewDlg::CURSOR_B));
        EXPECT_NEAR(double(*view->Cursor(0)), 1000.0, 5.0);
        EXPECT_NEAR(double(*view->Cursor(1)), 3000.0, 5.0);
        const std::size_t b = *view->Cursor(1);
        XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                 QString::number(view->winId())});
        XDoTool({QStringLiteral("key"), QStringLiteral("Right")});
        QTest::qWait(150);
        EXPECT_EQ(*view->Cursor(1), b + 1);

        // Drag A to the corner at 2000.
        const QPoint from = pixelOf(*view->Cursor(0));
        XDoTool(
            {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
        XDoTool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        const QPoint to = pixelOf(2000);
        XDoTool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
        QTest::qWait(100);
        XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(150);
        EXPECT_NEAR(double(*view->Cursor(0)), 2000.0, 5.0);
        EXPECT_EQ(x.GetBottomAxis()->GetMin(), view->Times()[0].dTime); // no zoom came of it
        EXPECT_TRUE(view->ReadoutText().contains(QStringLiteral("B\u2212A")));
        // The marks on the main chart sit on the cursors' points.
        double h = 0, v = 0;
        ASSERT_TRUE(dlg->CursorMarks().MarkAt(CTimeViewDlg::CURSOR_A, h, v));
        EXPECT_EQ(QPointF(h, v),
                  QPointF(dlg->Track()[*view->Cursor(0)].dX, dlg->Track()[*view->Cursor(0)].dY));

        // The mouse resting on the path in the main chart: the hover cursor.
        dlg->raise(); // over the time view, wherever it was placed
        dlg->activateWindow();
        QTest::qWait(100);
        const QPoint onPath = dlg->Chart().mapToGlobal(dlg->PlaneSeries()[PLANE_XY]->PixelOf(500));
        XDoTool({QStringLiteral("mousemove"), QString::number(onPath.x() + 1),
                 QString::number(onPath.y())});
        QTest::qWait(150);
        XDoTool({QStringLiteral("mousemove"), QString::number(onPath.x()),
                 QString::number(onPath.y())});
        QTest::qWait(150);
        ASSERT_TRUE(view->Hover());
        EXPECT_NEAR(double(*view->Hover()), 500.0, 10.0);
        view->close();
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// The 3-D view from the window menu, turned, moved, zoomed and reset with real mouse events,
// and its +Z button, in both languages.
TEST(XWindows, The3DViewByMenuTurnsMovesZoomsAndResets) {
    ScriptedPrompts prompts;
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SCOPED_TRACE(lang);
        auto dlg = MakeStartedDialog(lang);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        for (std::uint32_t i = 0; i < 6000; ++i) { // three turns of a helix
            const double a = 2 * 3.14159265358979323846 * i / 2000.0;
            dlg->Track().Add(tagTrackItem{i, 1000 * std::cos(a), 1000 * std::sin(a), i * 0.5});
        }
        OpenFromWindowMenu(*dlg, LoadResString(IDS_MENU_VIEW3D),
                           [&] { return dlg->View3DWindow() != nullptr; });
        CView3DDlg* view = dlg->View3DWindow();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(RealTitle(*view), LoadResString(IDS_VIEW3D_TITLE));
        view->raise();
        view->activateWindow();
        QTest::qWait(150);
        CView3DCanvas& canvas = view->Canvas();
        const CView3DCamera& camera = canvas.Camera();
        const CView3DCamera::Matrix first = camera.Rotation();
        const QPoint centre = canvas.mapToGlobal(canvas.rect().center());
        // Left drag: turned, the range's size kept.
        MouseTo(centre);
        const double width = camera.HMax() - camera.HMin();
        Mouse({QStringLiteral("mousedown"), QStringLiteral("1")});
        MouseTo(centre + QPoint(40, 0));
        MouseTo(centre + QPoint(80, 30));
        Mouse({QStringLiteral("mouseup"), QStringLiteral("1")});
        EXPECT_NE(camera.Rotation(), first);
        EXPECT_TRUE(canvas.Touched());
        EXPECT_NEAR(camera.HMax() - camera.HMin(), width, width * 1e-9);
        // Right drag: moved, not turned, no menu.
        const CView3DCamera::Matrix turned = camera.Rotation();
        const double hmin = camera.HMin();
        MouseTo(centre);
        Mouse({QStringLiteral("mousedown"), QStringLiteral("3")});
        MouseTo(centre + QPoint(50, 0));
        Mouse({QStringLiteral("mouseup"), QStringLiteral("3")});
        EXPECT_EQ(camera.Rotation(), turned);
        EXPECT_LT(camera.HMin(), hmin);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The wheel towards the screen: a smaller range.
        Mouse({QStringLiteral("click"), QStringLiteral("4")});
        EXPECT_NEAR(camera.HMax() - camera.HMin(), width * CView3DCanvas::kZoomPerNotch,
                    width * 1e-6);
        // A double click: the first view again, framed.
        Mouse({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
               QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        EXPECT_EQ(camera.Rotation(), first);
        EXPECT_FALSE(canvas.Touched());
        // +Z: X to the right, Y up.
        QPushButton* top = view->FaceButton(CView3DCamera::FACE_POS_Z);
        MouseTo(top->mapToGlobal(top->rect().center()));
        Mouse({QStringLiteral("click"), QStringLiteral("1")});
        const CView3DCamera::Matrix plan = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        EXPECT_EQ(camera.Rotation(), plan);
        view->close();
    }
    SetUiLanguage(LANGID_ENGLISH);
}

} // namespace
