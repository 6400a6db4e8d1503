// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactComboStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace {
// Trims the combo boxes of the Fusion style: the arrow and the text field get rectangles of their
// own, and other queries go to the base style. Both rectangles depend on this arrow width, so
// changing it moves the border between them.
constexpr int kArrowWidth = 12;
}

CCompactComboStyle::CCompactComboStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect CCompactComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl sub, const QWidget* widget) const {
    if (control == CC_ComboBox) {
        const QRect r = option->rect;
        if (sub == SC_ComboBoxArrow) {
            return QRect(r.right() - kArrowWidth + 1, r.top(), kArrowWidth, r.height());
        }
        if (sub == SC_ComboBoxEditField) {
            // Ends where the arrow begins: in a list 40 wide at x 0, the text takes 2 to 27 and
            // the arrow 28 to 39.
            return QRect(r.left() + 2, r.top() + 2, r.width() - kArrowWidth - 2, r.height() - 4);
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

CCompactComboStyle* CCompactComboStyle::Instance() {
    // Built on the first call, which needs the application object to exist already.
    static CCompactComboStyle* style = [] {
        auto* s = new CCompactComboStyle;
        s->setParent(qApp); // lives as long as the application
        return s;
    }();
    return style;
}
