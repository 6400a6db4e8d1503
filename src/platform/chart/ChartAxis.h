// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's axis base: range, orientation, the mapping between values and pixels, and the
// operations a concrete axis supplies (ticks, labels, zoom and pan).

#include <QRect>
#include <QString>
#include <cmath>

class CChartCtrl;

// The base mapping from values to pixels, as plain numbers: what ValueToPixel computes, without
// a virtual call per point (series map every point of a long track on each redraw).
struct AxisPixelMap {
    double min = 0.0;
    double span = 0.0;
    double length = 0.0;
    double inverseSpan = 0.0; // 1 / span
    int origin = 0;
    int direction = 1;   // +1 or -1
    bool center = false; // a degenerate range: everything in the middle
    int middle = 0;

    bool operator==(const AxisPixelMap&) const = default;

    // floor(length * (value - min) / span), limited to +-1e9. The division is done as a
    // multiplication, and again exactly only where the two may round to different sides of a
    // whole pixel (their difference is below 1e-6 of a pixel within +-1e9): the same pixels,
    // at a fraction of the cost per point.
    int operator()(double value) const {
        if (center) {
            return middle;
        }
        const double t = length * (value - min);
        const double q = t * inverseSpan;
        // floor(q) without converting to an integer and back: adding 1.5 * 2^52 rounds to a
        // whole number; one off (a tie) shows as a fraction outside (0, 1).
        constexpr double kRound = 6755399441055744.0;
        const double whole = ((q - 0.5) + kRound) - kRound;
        const double fraction = q - whole;
        if (fraction >= 1e-6 && fraction <= 1.0 - 1e-6 && q > -1e9 && q < 1e9) {
            return origin + direction * int(whole); // NaN fails every comparison above
        }
        return origin + direction * Exact(t);
    }

private:
    int Exact(double t) const {
        const double d = std::floor(t / span);
        return int(d > -1e9 ? (d < 1e9 ? d : 1e9) : -1e9);
    }
};

// The map of a range laid from pixel `nStart` to `nEnd` (a vertical axis from its bottom,
// values growing upwards), as a chart lays its axes out along the plot.
AxisPixelMap MakePixelMap(double dMin, double dMax, int nStart, int nEnd, bool bHorizontal,
                          bool bInverted = false);
// The chart's own axes over `plot`: horizontal from its left edge, vertical from below it.
AxisPixelMap PlotPixelMap(double dMin, double dMax, const QRect& plot, bool bHorizontal);

class CChartAxis {
public:
    CChartAxis();
    virtual ~CChartAxis();

    virtual void SetRange(double dMin, double dMax);
    virtual void SetDiscreteMode(bool bDiscrete);
    virtual double PixelToValue(int nPixel) const;
    virtual double FirstTick() const = 0;
    virtual bool NextTick(double dCurrent, double& dNext) const = 0;
    virtual int TickToPixel(double dValue) const = 0;
    virtual int ValueToPixelDiscrete(double dValue) const = 0;
    virtual int ValueToPixel(double dValue) const;
    virtual QString TickLabel(double dValue) const = 0;
    virtual void RefreshTickStep() = 0;
    virtual void UpdateFirstTick() = 0;
    virtual void GetScrollSteps(int& nCount, int& nPosition) const;
    virtual void ScrollBy(int nFromStep, int nToStep, bool bBackward);
    virtual bool CanPan(int nFromPixel, int nToPixel) const;
    virtual void Pan(int nFromPixel, int nToPixel);
    virtual void ZoomTo(double dMin, double dMax);
    virtual void ZoomBack();

    AxisPixelMap PixelMap() const;

    // |end - start| along the plot edge.
    int PixelLength() const;
    void SetTitle(const QString& strTitle);
    const QString& GetTitle() const { return m_strTitle; }

    double GetMin() const { return m_dMin; }
    double GetMax() const { return m_dMax; }
    bool IsHorizontal() const { return m_bHorizontal; }
    bool IsDiscrete() const { return m_bDiscrete; }

    void SetAutomatic(bool bAutomatic) { m_bAutoRange = bAutomatic; }
    void SetAutoTicks(bool bAuto) { m_bAutoTicks = bAuto; }
    void SetTickMarksVisible(bool bVisible) { m_bTickMarks = bVisible; }
    void SetTickLabelsVisible(bool bVisible) { m_bTickLabels = bVisible; }
    void SetGridVisible(bool bVisible) { m_bGridVisible = bVisible; }
    bool TickMarksVisible() const { return m_bTickMarks; }
    bool TickLabelsVisible() const { return m_bTickLabels; }
    bool GridVisible() const { return m_bGridVisible; }

    // Set by the chart when it attaches and lays out the axis.
    void SetParent(CChartCtrl* pParent) { m_pParent = pParent; }
    void SetHorizontal(bool bHorizontal) { m_bHorizontal = bHorizontal; }
    void SetAxisSize(int nStartPixel, int nEndPixel);
    int StartPixel() const { return m_nStartPos; }
    int EndPixel() const { return m_nEndPos; }

protected:
    // Asks the chart to draw again (deferred while its redraw lock is held).
    void RequestRedraw();

    CChartCtrl* m_pParent = nullptr;
    bool m_bHorizontal = true;
    bool m_bInverted = false;
    double m_dMin = 0.0;
    double m_dMax = 10.0;
    int m_nStartPos = 0;
    int m_nEndPos = 0;
    QString m_strTitle;
    bool m_bAutoRange = true;
    bool m_bAutoTicks = true;
    bool m_bTickMarks = true;
    bool m_bTickLabels = true;
    bool m_bGridVisible = true;
    bool m_bDiscrete = false;
};
