// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line through points in arrival order, drawn against the chart's bottom and left axes. The
// points are the series' own, or the rows of a table kept elsewhere seen through two columns.

#include "ChartAxis.h"
#include "ChartColumnSource.h"
#include "PointColumns.h"
#include "SegmentIndex.h"
#include "lib/support/ColorRef.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class CChartAxis;
class CChartCtrl;
class QPainter;

class CChartLineSerie {
public:
    enum PointsOrdering { poNoOrdering, poXOrdering, poYOrdering };
    static constexpr std::size_t kGrowBy = CPointStore::GetGrowBy();

    CChartLineSerie(CChartCtrl* pParent, CChartAxis* pHorizontal, CChartAxis* pVertical);
    ~CChartLineSerie();
    CChartLineSerie(const CChartLineSerie&) = delete; // it may point at its own points
    CChartLineSerie& operator=(const CChartLineSerie&) = delete;

    void SetLineColor(COLORREF cr);
    COLORREF GetLineColor() const { return m_crLine; }
    void SetLineWidth(int nWidth);
    int GetLineWidth() const { return m_nWidth; }
    void Show(bool bVisible);
    // The marker on the newest point (on by default).
    void ShowHeadMarker(bool bShow);
    bool IsVisible() const { return m_bVisible; }
    // Points always stay in arrival order; the setting is kept for callers that make it.
    void SetPointOrdering(PointsOrdering eOrdering) { m_eOrdering = eOrdering; }

    // Shows the rows of `pSource` through two of its columns in place of the own points; the
    // caller keeps the source alive while the series shows it, and tells the series (ClearPoints,
    // RemoveOldestPoints or a redraw) when its rows change. Null returns to the own points.
    // Either way the series reads its points through a column source.
    void ViewColumns(const CChartColumnSource* pSource, int nHorizontal, int nVertical);
    // The same with each coordinate from a table of its own (a time column kept beside the
    // points); the two have their rows in the same order, and the shorter one's count is shown.
    void ViewColumns(const CChartColumnSource* pHorizontal, int nHorizontal,
                     const CChartColumnSource* pVertical, int nVertical);
    bool IsView() const { return m_pSource != &m_own; }

    // Appends to the own points without repainting; storage grows in steps of kGrowBy points.
    void AppendPoint(double dHorizontal, double dVertical) { m_own.Add(dHorizontal, dVertical); }
    // The colour of the line arriving at each point (one per point, in the points' order);
    // empty: the line colour throughout.
    void SetPointColors(std::vector<QRgb> colors);
    // The colour of the line arriving at each point, asked of `colorOf` for the points drawn
    // only (a long line is reduced first); empty: the colours above.
    void SetPointColorFunction(std::function<QRgb(std::size_t)> colorOf);
    // Points (sorted positions) that start a new line: nothing joins them to the point before.
    // They take the place of the breaks the column source gives (GetBreaks); empty: the
    // source's.
    void SetBreaks(std::vector<std::size_t> starts);
    const std::vector<std::size_t>& Breaks() const;
    // Marks the first points with a ring and a text beside it each ("A", "B"), drawn over the
    // line in `color` (the ring and the text); a point of its own is enough. Points whose rings
    // would overlap share one ring ("T1, T2"); a text that would cover another moves below it.
    void SetPointLabels(std::vector<QString> labels, QColor color = Qt::black);
    // A colour for each label in place of the one above (empty: that one); a shared ring
    // takes its newest point's.
    void SetPointLabelColors(std::vector<QColor> colors);
    void ClearPoints();
    // Takes points made elsewhere (on another thread, say) as the own points at once.
    void TakePoints(CPointColumns&& points);
    void RemoveOldestPoints(std::size_t nCount);
    std::size_t GetPointsCount() const;
    std::size_t GetCapacity() const { return m_own.GetCapacity(); }
    SChartXYPoint GetPoint(std::size_t nIndex) const;

    // False when hidden or empty.
    bool GetHorzExtent(double& dMin, double& dMax) const;
    bool GetVertExtent(double& dMin, double& dMax) const;

    // The point under a chart-window pixel, along the line's segments (3 pixels of slack);
    // the segment's newer end when within 5 pixels of it. False, index -1, when none.
    bool HitTestPoint(const QPoint& pt, int& nIndex) const;

    // Draws the line (reduced to what the pixels show) and the marker on its newest point.
    void Draw(QPainter& painter, const QRect& plot) const;
    // Hidden, or too few points for a line and no labelled point.
    bool DrawsNothing() const;
    // Draws what was appended since the last Draw into the picture that Draw made, when that
    // gives the pixels a full Draw would: a plain line drawn straight into the picture, the
    // same table, axes, plot and reduction step, nothing drawn over it since. False otherwise
    // (the picture untouched).
    bool DrawAppended(QImage& image, const QRect& plot) const;

    QPoint PixelOf(std::size_t nIndex) const;
    CChartAxis* HorizontalAxis() const { return m_pHorizontal; }
    CChartAxis* VerticalAxis() const { return m_pVertical; }
    void SetAxes(CChartAxis* pHorizontal, CChartAxis* pVertical);

private:
    // Points nFirst on that lie one after the other in memory.
    struct PointRun {
        const char* pH = nullptr;
        const char* pV = nullptr;
        std::size_t nStrideH = 0;
        std::size_t nStrideV = 0;
        std::size_t nRows = 0;
    };
    PointRun RunFrom(std::size_t nFirst) const;
    // Reads points by position, a run of rows at a time (cheap in order).
    struct PointCursor {
        explicit PointCursor(const CChartLineSerie& s) : serie(s) {}
        const CChartLineSerie& serie;
        PointRun run;
        std::size_t nFirst = 0;
        std::size_t nEnd = 0;
        void At(std::size_t i, double& h, double& v);
    };
    // Calls f(pixels, n, bBreak) with the pixels of the visited points, in order, a batch at a
    // time; a point without a place (NaN, infinite) is left out and breaks the line: bBreak
    // says the batch is not joined to the pixel before it. bGap: the line is broken before
    // nFirst already; returns whether it ends broken.
    template <class F>
    bool MapVisitedPoints(F&& f, std::size_t nFirst = 0, bool bGap = false) const;

    // Calls f on each stretch of pixels between those without a place; the gap state after.
    template <class F>
    static bool SplitAtHoles(const QPoint* pixels, std::size_t n, bool bGap, F& f);
    bool BreakBetween(std::size_t older, std::size_t newer) const;
    std::size_t BreaksUpTo(std::size_t nRow) const; // how many breaks lie at or before nRow
    // The line point by point, in each point's colour and with its breaks.
    void DrawSegments(QPainter& painter, const QRect& plot, QImage* direct) const;
    void DrawHeadMarker(QPainter& painter, const QPoint& head) const;
    void DrawLine(QPainter& painter, const QRect& plot) const;
    void DrawLabels(QPainter& painter, const QRect& plot) const;
    // The text of one ring for these labels (their indexes).
    QString RingText(const std::vector<std::size_t>& labels) const;
    void RequestRedraw();

    CChartCtrl* m_pParent;
    CChartAxis* m_pHorizontal;
    CChartAxis* m_pVertical;
    CPointColumns m_own;
    const CChartColumnSource* m_pSource = &m_own;  // the horizontal column's
    const CChartColumnSource* m_pSourceV = &m_own; // the vertical column's
    std::size_t m_nSourceH = 0;                    // column offsets in the source's records
    std::size_t m_nSourceV = sizeof(double);
    int m_nColumnH = 0;
    int m_nColumnV = 1;
    COLORREF m_crLine = MakeColorRef(0, 0, 255);
    int m_nWidth = 1;
    bool m_bVisible = true;
    bool m_bHeadMarker = true;
    PointsOrdering m_eOrdering = poXOrdering;
    std::vector<QRgb> m_colors;
    std::function<QRgb(std::size_t)> m_colorOf;
    std::vector<std::size_t> m_breaks;
    std::uint64_t m_nBreakChanges = 0; // the own breaks set or moved
    std::vector<QString> m_labels;
    QColor m_labelColor = Qt::black;
    std::vector<QColor> m_labelColors;
    mutable std::vector<QPoint> m_polyline;            // reused between draws
    mutable std::vector<std::size_t> m_polylineStarts; // its pieces' ends, where it breaks
    // The hit test's boxes, for these columns of these tables at these revisions.
    struct HitKey {
        const CChartColumnSource* pH = nullptr;
        const CChartColumnSource* pV = nullptr;
        std::size_t nH = 0, nV = 0;
        std::uint64_t nRevisionH = 0, nRevisionV = 0;
        bool operator==(const HitKey&) const = default;
    };
    void UpdateHitIndex() const;
    HitKey CurrentKey() const;

    // What the last Draw left in the picture, for DrawAppended.
    struct DrawnLine {
        bool bValid = false;
        HitKey key;
        AxisPixelMap h, v;
        QRect plot;
        QRgb color = 0;
        int nWidth = 0;
        std::size_t nCount = 0;
        std::size_t nStep = 0;
        std::size_t nLastVisited = 0;
        std::uint64_t nBreakChanges = 0;
        std::size_t nBreaksDrawn = 0; // up to nLastVisited
        QPoint lastPixel;
        bool bGap = false; // the last visited point had no place: the next is not joined
        bool bHead = false;
        QPoint headCorner; // of the pixels under the marker
        QImage underHead;  // as they were before it was drawn
    };
    void KeepUnderHead(const QImage& image, const QPoint& head) const;
    mutable DrawnLine m_drawn;
    mutable CSegmentIndex m_hitIndex;
    mutable HitKey m_hitKey;
};
