// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupFrame.h"

#include <QPainter>

// Paints an etched frame with a title set into its top edge and lets mouse events through to what
// lies beneath. The stored title is the only state; sizes are taken from the current font and
// widget size at each paint.
CGroupFrame::CGroupFrame(const QString& strTitle, QWidget* parent)
    : QWidget(parent), m_strTitle(strTitle) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CGroupFrame::setTitle(const QString& strTitle) {
    m_strTitle = strTitle;
    update();
}

void CGroupFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int top = fm.height() / 2;
    // Two pixels short, so that the light copy shifted by one still fits: at width 100 the dark
    // line ends at x 98 and the light one at 99.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    // Etched: a dark line with a light one below and right of it.
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.translated(1, 1));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame);
    if (!m_strTitle.isEmpty()) {
        const int textWidth = fm.horizontalAdvance(m_strTitle);
        const QRect textRect(6, 0, std::min(textWidth + 4, width() - 8), fm.height());
        // Wipes the frame line behind the title, so it has to come after both rectangles and
        // before the text.
        p.fillRect(textRect, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        p.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_strTitle);
    }
}
