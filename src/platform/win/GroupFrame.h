// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group box as Windows draws it: an etched frame whose top line runs through the middle of
// the title. Transparent inside, so that the controls it frames show through.

#include <QWidget>

class CGroupFrame : public QWidget {
public:
    explicit CGroupFrame(const QString& strTitle, QWidget* parent = nullptr);
    QString title() const { return m_strTitle; }
    void setTitle(const QString& strTitle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strTitle;
};
