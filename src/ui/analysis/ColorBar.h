// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scale of a coloured path: the colour steps from low to high with the two ends' values
// and a caption.

#include <QWidget>

class CColorBar : public QWidget {
public:
    explicit CColorBar(QWidget* parent = nullptr);

    void SetScale(double dLow, double dHigh, const QString& strCaption);
    // Paints the bar into `rect` with any painter (the window, an exported picture).
    void Paint(QPainter& painter, const QRect& rect) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_dLow = 0.0;
    double m_dHigh = 0.0;
    QString m_strCaption;
};
