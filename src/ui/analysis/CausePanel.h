// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagnostics panel beside the polar plot: each cause of the radial error by name, a bar
// of its share against the largest, and its value, "not significant" in grey where it is.
// Paints itself for the window and onto any painter for the picture and the report.

#include "ui/analysis/AnalysisReport.h"

#include <QWidget>

class CCausePanel : public QWidget {
public:
    explicit CCausePanel(QWidget* parent = nullptr);

    // The lines to show; without any, `strEmpty` says why.
    void SetLines(std::vector<tagCauseLine> lines, const QString& strEmpty);
    const std::vector<tagCauseLine>& Lines() const { return m_lines; }

    // Draws the panel into `rect` with the painter's font.
    void Paint(QPainter& painter, const QRect& rect) const;
    // The height the lines need at this font and width.
    int HeightFor(const QFontMetrics& fm, int nWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<tagCauseLine> m_lines;
    QString m_strEmpty;
};
