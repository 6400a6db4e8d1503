// SPDX-License-Identifier: GPL-3.0-or-later
#include "CausePanel.h"

#include "ui/resources/Resource.h"
#include "ui/resources/StringTable.h"

#include <QPainter>

namespace {

constexpr int kBarWidth = 70;
constexpr int kGap = 8;
constexpr int kLeastWidth = 200;
const QColor kBarColor(40, 90, 200);
const QColor kQuiet(140, 140, 140);

} // namespace

// No setMinimumWidth: a minimum set by hand would stand in for minimumSizeHint.
CCausePanel::CCausePanel(QWidget* parent) : QWidget(parent) {}

// Both calls are needed: updateGeometry lets the layout ask for the new size hint, and update
// repaints even if the size stays the same.
void CCausePanel::SetLines(std::vector<tagCauseLine> lines, const QString& strEmpty) {
    m_lines = std::move(lines);
    m_strEmpty = strEmpty;
    updateGeometry();
    update();
}

int CCausePanel::HeightFor(const QFontMetrics& fm, int nWidth) const {
    if (m_lines.empty()) {
        // The reason wraps at the panel's width.
        const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, nWidth - 8), 100000),
                                              Qt::TextWordWrap, m_strEmpty);
        return fm.lineSpacing() * 2 + std::max(wrapped.height(), fm.lineSpacing()) + 4;
    }
    return fm.lineSpacing() * (2 + int(m_lines.size())) + 4;
}

QSize CCausePanel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // As wide as the widest lines a result can give, whatever this one holds: the polar plot
    // beside it keeps its size.
    QFont bold = font();
    bold.setBold(true);
    int labelWidth = QFontMetrics(bold).horizontalAdvance(LoadResString(IDS_DIAG_TITLE));
    for (const QString& label :
         {ResFormat(IDS_DIAG_SPIKE, QStringLiteral("X"), 270, LoadResString(IDS_ANALYSIS_CCW)),
          ResFormat(IDS_DIAG_CYCLIC_PITCH, QStringLiteral("X"), QStringLiteral("0.0001")),
          ResFormat(IDS_DIAG_LATERAL, QStringLiteral("X")), LoadResString(IDS_DIAG_OVALITY)}) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(label));
    }
    int valueWidth = std::max(fm.horizontalAdvance(QStringLiteral("-0000.000 ± 000.000 µrad")),
                              fm.horizontalAdvance(LoadResString(IDS_DIAG_NOT_SIGNIFICANT)));
    for (const tagCauseLine& line : m_lines) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(line.strLabel));
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(line.strValue));
    }
    const int width = std::max(kLeastWidth, 8 + labelWidth + valueWidth + kBarWidth + 3 * kGap);
    return {width, HeightFor(fm, width)};
}

// A layout short of room must not squeeze the panel below its texts: they would run off
// its edge.
QSize CCausePanel::minimumSizeHint() const {
    return sizeHint();
}

void CCausePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    Paint(painter, rect());
}

void CCausePanel::Paint(QPainter& painter, const QRect& rect) const {
    painter.save();
    // The device's own metrics: a report page has another resolution than the screen.
    const QFontMetrics fm(painter.font(), painter.device());
    QFont bold = painter.font();
    bold.setBold(true);
    // y is a text baseline, not a top edge, hence the ascent added here and subtracted again where
    // a rectangle is needed.
    int y = rect.top() + fm.ascent() + 2;
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(rect.left() + 4, y, LoadResString(IDS_DIAG_TITLE));
    QFont plain = bold;
    plain.setBold(false);
    painter.setFont(plain);
    y += fm.lineSpacing() + 2;
    if (m_lines.empty()) {
        painter.setPen(kQuiet);
        painter.drawText(QRect(rect.left() + 4, y - fm.ascent(), rect.width() - 8,
                               rect.bottom() - y + fm.ascent()),
                         Qt::TextWordWrap, m_strEmpty);
        painter.restore();
        return;
    }
    // All lines are measured before the first is drawn, so that bars and values line up. With a
    // width of 300, labels of 150 and values of 100, the bar gets 300 - 150 - 100 - 24 - 8 = 18.
    // It never falls below 6; in a narrower rectangle the values run past the right edge.
    int labelWidth = 0;
    int valueWidth = 0;
    for (const tagCauseLine& line : m_lines) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(line.strLabel));
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(line.strValue));
    }
    // The bar shrinks before the texts do.
    const int barWidth =
        std::clamp(rect.width() - labelWidth - valueWidth - 3 * kGap - 8, 6, kBarWidth);
    const int barLeft = rect.left() + 4 + labelWidth + kGap;
    const int valueLeft = barLeft + barWidth + kGap;
    for (const tagCauseLine& line : m_lines) {
        painter.setPen(line.bSignificant ? Qt::black : kQuiet);
        painter.drawText(rect.left() + 4, y, line.strLabel);
        if (line.dShare > 0.0) {
            const int h = std::max(3, fm.ascent() - 4);
            // The bar stands on the text's baseline. Half a share of 70 pixels gives 35, and a
            // tiny share that truncates to 0 still shows one pixel.
            painter.fillRect(QRect(barLeft, y - h, std::max(1, int(line.dShare * barWidth)), h),
                             kBarColor);
        }
        painter.drawText(valueLeft, y, line.strValue);
        y += fm.lineSpacing();
    }
    painter.restore();
}
