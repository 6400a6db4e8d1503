// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real X events for the X tests, sent with xdotool as a user's hand would send them.

#include "ui/main/KestraceDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

inline QString XDoTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A real X mouse event (xdotool's words), then time for it to arrive and be handled.
inline void Mouse(const QStringList& args) {
    XDoTool(args);
    QTest::qWait(150);
}

inline void MouseTo(QPoint p) {
    Mouse({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// The window menu by its button, then the item `text` once the menu is up (how soon it shows
// depends on the machine's load); a click the loaded machine lost is made again.
inline void OpenFromWindowMenu(CKestraceDlg& dlg, const QString& text,
                               const std::function<bool()>& opened) {
    auto click = [](QPoint at) {
        XDoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(150);
    };
    QTimer watch;
    bool picked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || picked) {
            return;
        }
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                picked = true;
                watch.stop();
                click(menu->mapToGlobal(menu->actionGeometry(a).center()));
                return;
            }
        }
    });
    QWidget* menuButton = dlg.findChild<QToolButton*>();
    ASSERT_NE(menuButton, nullptr);
    for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        picked = false;
        watch.start(20);
        click(menuButton->mapToGlobal(menuButton->rect().center()));
        for (int wait = 0; wait < 100 && !opened(); ++wait) {
            QTest::qWait(20);
        }
    }
    watch.stop();
}
