// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's place on the screen, and the windows it opens: each a window of its own,
// placed beside it as it first opens, brought up by its menu item, closed with it.

#include "ui/main/KestraceDlg.h"

#include "ui/analysis/AnalysisDlg.h"
#include "ui/common/WindowPlacement.h"
#include "ui/timeview/TimeViewDlg.h"
#include "ui/view3d/View3DDlg.h"

#include <QScreen>

namespace {

// The window manager's frame around a shown window; none before it is framed.
QMargins FrameMargins(const QWidget& w) {
    const QRect frame = w.frameGeometry();
    const QRect client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

void CKestraceDlg::PlaceOnScreen() {
    // Before the window exists on the screen its position is the frame's, so the title bar
    // cannot end up above the screen's top edge; the frame's own size is not known yet.
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const int titleGuess = 2 * fontMetrics().height();
    move(PlaceCentred(size() + QSize(0, titleGuess), screen->availableGeometry()));
}

void CKestraceDlg::PlaceBesideMain(QWidget* pWindow) {
    // Beside the main window at first; where the user moves it, it stays. The second window is
    // framed as this one is.
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const QMargins frame = FrameMargins(*this);
    const int columnLeft = m_chartCtrl.mapToGlobal(QPoint(m_chartCtrl.width(), 0)).x();
    pWindow->ensurePolished();
    const QSize minimum = pWindow->minimumSizeHint().expandedTo(pWindow->minimumSize());
    const QRect place = PlaceBeside(frameGeometry(), columnLeft, pWindow->size().grownBy(frame),
                                    screen->availableGeometry(), minimum.grownBy(frame));
    pWindow->setGeometry(place.marginsRemoved(frame));
}

void CKestraceDlg::BringUp(QWidget* pWindow) {
    pWindow->setWindowState(pWindow->windowState() & ~Qt::WindowMinimized);
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
}

void CKestraceDlg::CloseOwnWindows() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_pAnalysis, m_pTimeView, m_pView3D}) {
        if (w) {
            w->hide();
        }
    }
}
