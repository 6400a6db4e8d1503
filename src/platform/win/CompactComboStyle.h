// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drop-down lists as narrow as Windows draws them: a slimmer arrow and less padding, so that
// "BOOL" fits a 29-unit list as it does with Tahoma.

#include <QProxyStyle>

class CCompactComboStyle : public QProxyStyle {
public:
    CCompactComboStyle();
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    // One instance for every list of every dialog.
    static CCompactComboStyle* Instance();
};
