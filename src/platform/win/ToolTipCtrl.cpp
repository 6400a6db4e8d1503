// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTipCtrl.h"

#include <QCursor>
#include <QToolTip>
#include <QWidget>

void CToolTipCtrl::UpdateTipText(const QString& strText, QWidget* pTool) {
    m_strText = strText;
    if (!pTool || pTool != m_pTool) {
        return;
    }
    if (strText.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Line breaks as the tip shows them; the text itself keeps its CR LF.
    QString shown = strText;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QToolTip::showText(QCursor::pos() + QPoint(12, 16), shown, pTool, QRect(), 60000);
}
