// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tooltip over one tool window whose text its owner sets; an empty text hides it.

#include <QPointer>
#include <QString>

class QWidget;

class CToolTipCtrl {
public:
    void AddTool(QWidget* pTool) { m_pTool = pTool; }
    void SetMaxTipWidth(int nPixels) { m_nMaxWidth = nPixels; }
    int MaxTipWidth() const { return m_nMaxWidth; }
    void UpdateTipText(const QString& strText, QWidget* pTool);
    const QString& CurrentText() const { return m_strText; }

private:
    QPointer<QWidget> m_pTool;
    int m_nMaxWidth = 200;
    QString m_strText;
};
