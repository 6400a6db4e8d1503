// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout on resizing: the right-hand column follows the right edge, the grid
// the bottom edge, and the chart fills what is left.

#include "KestraceDlg.h"

#include <QResizeEvent>
#include <QToolButton>

namespace {

// Right-hand controls and their offsets from the window's right edge.
struct Aligned {
    int id;
    int offset;
};

constexpr Aligned kRightColumn[] = {
    {IDC_EDIT_PERIOD, 0},
    {IDC_COMBO_PLANE, 0},
    {IDC_CHECK_AUTO_ADJUST, 0},
    {IDC_CHECK_EQUAL_SCALE, 0},
    {IDC_RESET_RANGE, 0},
    {IDC_EDIT_ADDRESS, 0},
    {IDC_EDIT_VALUE, 0},
    {IDC_WRITE, 0},
    {IDC_CLEAR_TRACK, 0},
    {IDC_EXPORT, 0},
    {IDC_IMPORT, 0},
    {IDC_COMMUNICATE, 0},
    {IDC_RUN, 0},
    {IDC_LABEL_ADDRESS, 0},
    {IDC_LABEL_VALUE, 0},
    {IDC_COMBO_TYPE, 22},
    {IDC_GROUP_PERIOD, -14},
    {IDC_GROUP_PLANE, -14},
    {IDC_GROUP_WRITE, -14},
    {IDC_GROUP_AXIS, -14},
};

} // namespace

void CKestraceDlg::AlignToRight(int nId, int nScreenX) {
    QWidget* control = GetDlgItem(nId);
    if (!control) {
        return;
    }
    const QPoint client = mapFromGlobal(QPoint(nScreenX - m_nRightMargin, 0));
    control->move(client.x(), control->y());
}

void CKestraceDlg::OnSize() {
    if (isMinimized() || !m_bInitialised) {
        return;
    }
    m_bMaximized = isMaximized() ? 1 : 0;
    const QRect frame = frameGeometry();
    const int right = frame.x() + frame.width(); // exclusive, as window rectangles are
    const int bottom = frame.y() + frame.height();
    const int margin = m_nRightMargin;

    for (const Aligned& a : kRightColumn) {
        AlignToRight(a.id, right + a.offset);
    }

    const int h = m_gridChannel.height();
    const QPoint gridTopLeft = mapFromGlobal(QPoint(0, bottom - 3 - h));
    const QPoint gridRight = mapFromGlobal(QPoint(right - margin - 28, 0));
    m_gridChannel.setGeometry(m_gridChannel.x(), gridTopLeft.y(), gridRight.x() - m_gridChannel.x(),
                              h);

    const QPoint chartBottomRight = mapFromGlobal(QPoint(right - margin - 28, bottom - h - 8));
    m_chartCtrl.setGeometry(m_chartCtrl.x(), m_chartCtrl.y(),
                            chartBottomRight.x() - m_chartCtrl.x(),
                            chartBottomRight.y() - m_chartCtrl.y());
    if (m_pMenuButton) {
        m_pMenuButton->move(width() - 18, height() - 15);
    }
    PlaceTriggerState();
    PlaceNotOnDisk();
    ResizeChannelColumns();
}

void CKestraceDlg::resizeEvent(QResizeEvent* e) {
    CTemplateDialog::resizeEvent(e);
    // The first size a window gets is its template's: like WM_SIZE before the controls exist.
    if (e->oldSize().isValid()) {
        OnSize();
    }
}

void CKestraceDlg::changeEvent(QEvent* e) {
    CTemplateDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) {
        m_bMaximized = isMaximized() ? 1 : 0;
    }
}
