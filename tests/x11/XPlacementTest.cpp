// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows open on a real screen under a window manager (run-under-xvfb.sh --wm, at
// 1366 x 768 and at 1600 x 1000), opened and raised by real clicks, in both languages.

#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/analysis/AnalysisDlg.h"
#include "ui/resources/Language.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/TimeViewDlg.h"
#include "ui/view3d/View3DDlg.h"
#include "x11/XEvents.h"

#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString XProp(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString WindowProperty(const QWidget& w, const char* name) {
    return XProp({QStringLiteral("-id"), QString::number(w.winId()), QString::fromLatin1(name)});
}

// The client windows from the bottom of the stack to its top, as the window manager keeps it.
std::vector<WId> Stacking() {
    const QString line =
        XProp({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    std::vector<WId> ids;
    for (QString id : line.mid(line.indexOf(QLatin1Char('#')) + 1).split(QLatin1Char(','))) {
        ids.push_back(WId(id.trimmed().toULongLong(nullptr, 16)));
    }
    return ids;
}

bool IsOnTop(const QWidget& w) {
    const std::vector<WId> ids = Stacking();
    return !ids.empty() && ids.back() == w.winId();
}

bool IsActive(const QWidget& w) {
    return XDoTool({QStringLiteral("getactivewindow")}) == QString::number(w.winId());
}

bool IsMinimised(const QWidget& w) {
    return WindowProperty(w, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
}

// Shown and framed by the window manager (its frame known to Qt).
bool WaitFramed(QWidget& w) {
    return QTest::qWaitForWindowExposed(&w) &&
           QTest::qWaitFor([&] { return w.frameGeometry() != w.geometry(); }, 3000);
}

QRect GlobalRect(const QWidget& w) {
    return {w.mapToGlobal(QPoint(0, 0)), w.size()};
}

// The main window's column of controls (Run/Stop among them): right of the chart, the
// frame's whole height.
QRect ColumnOf(CKestraceDlg& dlg) {
    const QRect frame = dlg.frameGeometry();
    const int left = GlobalRect(dlg.Chart()).right() + 1;
    return {QPoint(left, frame.top()), frame.bottomRight()};
}

void Click(QPoint at) {
    Mouse({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
           QStringLiteral("click"), QStringLiteral("1")});
}

// The whole screen with the window manager's frames, for a person to look at.
void Shoot(const QString& name) {
#ifdef KESTRACE_SCREENSHOT_DIR
    const QString dir = QStringLiteral(KESTRACE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name +
                                                         QStringLiteral(".png"));
#else
    (void)name;
#endif
}

struct OwnWindow {
    const char* name;
    int nMenuText;
    std::function<QWidget*(const CKestraceDlg&)> get;
};

const OwnWindow kWindows[] = {
    {"analysis", IDS_MENU_ANALYSIS,
     [](const CKestraceDlg& d) -> QWidget* { return d.AnalysisWindow(); }},
    {"timeview", IDS_MENU_TIMEVIEW,
     [](const CKestraceDlg& d) -> QWidget* { return d.TimeViewWindow(); }},
    {"view3d", IDS_MENU_VIEW3D, [](const CKestraceDlg& d) -> QWidget* { return d.View3DWindow(); }},
};

} // namespace

// The main window's frame on the screen; each window opened from the window menu whole on the
// screen with every control of it, beside the main window or over its chart, never over its
// column with Run; a window of its own, on top and active as it opens. A click on the main
// window brings it over them; a menu item brings its window back over it, also when
// minimised, which leaves the main window as it was. Moved by the user, a window opens again
// where it was left.
TEST(XPlacement, EveryWindowOpensOnTheScreenBesideRunAndStop) {
    ASSERT_FALSE(XProp({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                     .contains(QLatin1String("not found")))
        << "runs under a window manager: run-under-xvfb.sh --wm";
    ScriptedPrompts prompts;
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SCOPED_TRACE(lang);
        auto dlg = MakeStartedDialog(lang);
        ASSERT_TRUE(WaitFramed(*dlg));
        const QRect screen = dlg->screen()->availableGeometry();
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        const QString language =
            lang == LANGID_CHINESE ? QStringLiteral("zh") : QStringLiteral("en");
        EXPECT_TRUE(screen.contains(dlg->frameGeometry())) << dlg->frameGeometry().y();
        const QRect column = ColumnOf(*dlg);
        ASSERT_TRUE(column.contains(GlobalRect(*dlg->GetDlgItem(IDC_RUN))));

        for (const OwnWindow& own : kWindows) {
            SCOPED_TRACE(own.name);
            OpenFromWindowMenu(*dlg, LoadResString(own.nMenuText), [&] {
                QWidget* w = own.get(*dlg);
                return w && w->isVisible();
            });
            QWidget* w = own.get(*dlg);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(WaitFramed(*w));
            const QRect frame = w->frameGeometry();
            EXPECT_TRUE(screen.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            EXPECT_FALSE(frame.intersects(column)) << frame.right() << " " << column.left();
            for (const QWidget* c : w->findChildren<QWidget*>()) {
                if (c->isVisible()) {
                    EXPECT_TRUE(screen.contains(GlobalRect(*c)))
                        << c->metaObject()->className() << " " << GlobalRect(*c).bottom();
                }
            }
            EXPECT_TRUE(
                WindowProperty(*w, "WM_TRANSIENT_FOR").contains(QLatin1String("not found")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(*w) && IsOnTop(*w); }, 2000));
            Shoot(QStringLiteral("x11-%1-%2-%3").arg(size, language, QLatin1String(own.name)));
        }

        // The main window's title bar over its column, where none of them lies.
        const QRect mainFrame = dlg->frameGeometry();
        Click({column.center().x(), (mainFrame.top() + dlg->geometry().top()) / 2});
        EXPECT_TRUE(QTest::qWaitFor([&] { return IsActive(*dlg) && IsOnTop(*dlg); }, 2000));

        // Its menu item brings a window back over it; moved, closed by its Close button and
        // opened again, it is where it was left.
        QWidget* analysis = dlg->AnalysisWindow();
        OpenFromWindowMenu(*dlg, LoadResString(IDS_MENU_ANALYSIS),
                           [&] { return IsActive(*analysis); });
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return IsActive(*analysis) && IsOnTop(*analysis); }, 2000));
        const QRect opened = analysis->frameGeometry();
        const QPoint moved = screen.topLeft() + QPoint(40, 20);
        XDoTool({QStringLiteral("windowmove"), QString::number(analysis->winId()),
                 QString::number(moved.x()), QString::number(moved.y())});
        EXPECT_TRUE(QTest::qWaitFor([&] { return analysis->frameGeometry() != opened; }, 2000));
        const QRect left = analysis->frameGeometry();
        QPushButton* close = nullptr;
        for (QPushButton* b : analysis->findChildren<QPushButton*>()) {
            if (b->text() == LoadResString(IDS_ANALYSIS_CLOSE)) {
                close = b;
            }
        }
        ASSERT_NE(close, nullptr);
        Click(close->mapToGlobal(close->rect().center()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !analysis->isVisible(); }, 2000));
        OpenFromWindowMenu(*dlg, LoadResString(IDS_MENU_ANALYSIS),
                           [&] { return analysis->isVisible(); });
        ASSERT_TRUE(WaitFramed(*analysis));
        EXPECT_EQ(analysis->frameGeometry(), left);

        // Minimised alone, and brought back by its menu item.
        XDoTool({QStringLiteral("windowminimize"), QString::number(analysis->winId())});
        EXPECT_TRUE(QTest::qWaitFor([&] { return IsMinimised(*analysis); }, 2000));
        EXPECT_FALSE(IsMinimised(*dlg));
        OpenFromWindowMenu(*dlg, LoadResString(IDS_MENU_ANALYSIS),
                           [&] { return !IsMinimised(*analysis) && IsActive(*analysis); });
        EXPECT_FALSE(IsMinimised(*analysis));
        EXPECT_TRUE(IsActive(*analysis));
    }
    SetUiLanguage(LANGID_ENGLISH);
}
