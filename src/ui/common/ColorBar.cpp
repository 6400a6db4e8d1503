// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ColorBar.h"

#include "analysis/ColorScale.h"

#include <QPainter>
#include <utility>

using namespace kestrace::analysis;

// Draws a colour scale as a row of filled steps in a thin frame, with the low value, the caption
// and the high value on one line below. SetScale stores the values and asks for a repaint; the
// window's paint event and outside callers share the same Paint, which changes no member. The
// number texts come from the function given here, which must not be empty, as Paint calls it
// without a test.
CColorBar::CColorBar(NumberText numberText, QWidget* parent)
    : QWidget(parent), m_numberText(std::move(numberText)) {}

void CColorBar::SetScale(double dLow, double dHigh, const QString& strCaption) {
    m_dLow = dLow;
    m_dHigh = dHigh;
    m_strCaption = strCaption;
    update();
}

QSize CColorBar::sizeHint() const {
    return QSize(200, fontMetrics().height() * 2 + 16);
}

void CColorBar::Paint(QPainter& painter, const QRect& rect) const {
    painter.save();
    painter.fillRect(rect, Qt::white);
    const QFontMetrics fm(font());
    painter.setFont(font());
    const int margin = 8;
    const int barTop = rect.top() + 4;
    // In a height of 48 with a font height of 16 the bar gets 22 pixels; it never gets fewer than
    // 6, even if the text then leaves the rectangle.
    const int barHeight = std::max(6, rect.height() - fm.height() - 10);
    const int left = rect.left() + margin;
    // At least one pixel for each step, so that no colour vanishes.
    const int width = std::max(kScaleSteps, rect.width() - 2 * margin);
    for (int i = 0; i < kScaleSteps; ++i) {
        // Both edges are rounded from the full width, so neighbouring steps meet without gaps and
        // the rounding does not add up.
        const int x0 = left + width * i / kScaleSteps;
        const int x1 = left + width * (i + 1) / kScaleSteps;
        // Dividing by one less than the number of steps makes the last step exactly 1, the top of
        // the scale.
        painter.fillRect(QRect(x0, barTop, x1 - x0, barHeight),
                         QColor::fromRgb(ScaleColor(double(i) / (kScaleSteps - 1))));
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence one pixel
    // less each way.
    painter.drawRect(QRect(left, barTop, width, barHeight).adjusted(0, 0, -1, -1));
    const int textY = barTop + barHeight + 3 + fm.ascent();
    // The bar tells apart a colour step of its span, so its ends need no finer digits.
    const double step = (m_dHigh - m_dLow) / kScaleSteps;
    const QString low = m_numberText(m_dLow, step);
    const QString high = m_numberText(m_dHigh, step);
    painter.drawText(left, textY, low);
    painter.drawText(left + width - fm.horizontalAdvance(high), textY, high);
    painter.drawText(left + (width - fm.horizontalAdvance(m_strCaption)) / 2, textY, m_strCaption);
    painter.restore();
}

void CColorBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect());
}
