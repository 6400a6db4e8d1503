// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scale of a coloured path: the colour steps from low to high with the two ends' values
// and a caption. The window that shows it says how its numbers are written.

#include <QWidget>
#include <functional>

class CColorBar : public QWidget {
public:
    // A value as text, given the step the bar tells apart.
    using NumberText = std::function<QString(double dValue, double dStep)>;
    CColorBar(NumberText numberText, QWidget* parent);

    void SetScale(double dLow, double dHigh, const QString& strCaption);
    // Paints the bar into `rect` with any painter (the window, an exported picture).
    void Paint(QPainter& painter, const QRect& rect) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NumberText m_numberText;
    double m_dLow = 0.0;
    double m_dHigh = 0.0;
    QString m_strCaption;
};
