// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart widget: axes around a plot rectangle, line series inside it, drawn into an
// off-screen image that is copied to the window. Left drag zooms (backwards: steps back),
// right drag pans, and every mouse move is reported with the tracking state.

#include "ChartLineSerie.h"
#include "lib/support/ColorRef.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class CChartAxis;

class CChartCtrl : public QWidget {
public:
    enum AxisPosition { LeftAxis = 0, BottomAxis = 1, RightAxis = 2, TopAxis = 3 };
    using MouseMoveCallback = void (*)(void* pUser);
    // A left drag's box in window pixels, from press to release; a click gives a box whose two
    // corners are the same point.
    using BoxCallback = void (*)(void* pUser, const QPoint& start, const QPoint& end);
    // After a zoom, a step back or a pan step changed the axes' ranges.
    using ViewCallback = void (*)(void* pUser);

    explicit CChartCtrl(QWidget* parent = nullptr);
    ~CChartCtrl() override;

    // A counting lock: false decrements, true increments; a redraw asked for while the count
    // is not positive is done once when it rises above 0 again.
    void EnableRedraw(bool bEnable);
    // Lays out and repaints everything into the off-screen image, then updates the window.
    // The painting itself happens when the window or a caller next needs the picture, so that
    // several redraws before that cost one painting.
    void Redraw();
    // The same after points were appended to the series and nothing else changed: when one
    // plain line is all the picture shows, only its new part is drawn on it (the same pixels
    // as a full repaint), else the whole is repainted.
    void RedrawAppended();

    // Takes ownership; deletes an axis previously at that position.
    void AttachAxis(CChartAxis* pAxis, int nPosition);
    CChartAxis* GetAxis(int nPosition) const { return m_axes[std::size_t(nPosition & 3)].get(); }
    CChartAxis* GetBottomAxis() const { return GetAxis(BottomAxis); }
    CChartAxis* GetLeftAxis() const { return GetAxis(LeftAxis); }

    // A new series on the bottom and left axes, owned by the chart.
    CChartLineSerie* AddLineSeries();
    std::size_t GetSeriesCount() const { return m_series.size(); }
    CChartLineSerie* GetSerie(std::size_t i) const { return m_series[i].get(); }

    void SetUserData(void* p) { m_pUserData = p; }
    void SetMouseMoveCallback(MouseMoveCallback pfn) { m_pfnMouseMove = pfn; }

    // The plot rectangle (right and bottom exclusive) of the last layout.
    QRect GetPlottingRect() const { return m_plotRect; }
    // The plot rectangle the chart would have at `size` (its current axes and font).
    QRect PlottingRectFor(const QSize& size) const;
    // The current picture (painted now if a redraw is pending).
    const QImage& OffscreenImage();
    // Paints the whole chart at `size` with any painter (an image, an SVG file), laid out for
    // that size; the window's own picture stays as it is.
    void RenderTo(QPainter& painter, const QSize& size);
    // While set, a left drag or click goes to the callback instead of zooming.
    void SetBoxCallback(BoxCallback pfn) { m_pfnBox = pfn; }
    void SetViewCallback(ViewCallback pfn) { m_pfnView = pfn; }
    // The plot starts at least this many pixels from the left edge: charts stacked one above
    // the other line up their horizontal axes.
    void SetMinimumLeft(int nPixels) { m_nMinLeft = nPixels; }
    // How many redraws were performed (after the lock); tests count them.
    int RepaintCount() const { return m_nRepaints; }
    // Pictures finished by drawing only the points appended since the last one.
    int AppendedPaintCount() const { return m_nAppendedPaints; }

    // The additions the system sets directly.
    int m_bTrackMouse = 0;
    int m_bTrackingActive = 0;
    QPoint m_ptMouse;
    MouseMoveCallback m_pfnMouseMove = nullptr;
    void* m_pUserData = nullptr;
    bool m_bDivisionGrid = false;
    bool m_bTickGrid = false; // grid lines at the bottom and left axes' ticks
    COLORREF m_crZoomBox = 0xFFFFFF;
    int m_nZoomBoxWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The right button pans; the chart has no menu and keeps the event from its parents.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Layout(const QSize& size);
    void PaintAll();
    bool PaintAppended();
    void PaintInto(QPainter& p, const QSize& size);
    void DrawBackground(QPainter& p, const QRect& all);
    void DrawDivisionGrid(QPainter& p);
    void DrawTickGrid(QPainter& p);
    void DrawAxis(QPainter& p, const CChartAxis& axis, int position);
    void FinishZoomBox(const QPoint& end);
    void PanTo(const QPoint& point);
    void ViewChanged();
    // Ends a pan or a zoom box whose button is no longer held (the release went elsewhere:
    // a grab taken by another window, the window deactivated). The zoom box is dropped.
    void EndLostGestures(Qt::MouseButtons held);

    std::array<std::unique_ptr<CChartAxis>, 4> m_axes;
    std::vector<std::unique_ptr<CChartLineSerie>> m_series;
    QImage m_image;
    QRect m_plotRect;
    int m_nLockCount = 1;
    bool m_bPendingRedraw = false;
    bool m_bPendingAppend = false; // RedrawAppended while locked
    bool m_bImageStale = true;
    bool m_bAppended = false; // points appended since the picture was painted
    int m_nRepaints = 0;
    int m_nAppendedPaints = 0;

    bool m_bZooming = false;
    QPoint m_ptZoomStart;
    QPoint m_ptZoomEnd;
    bool m_bPanning = false;
    QPoint m_ptPanAnchor;
    BoxCallback m_pfnBox = nullptr;
    ViewCallback m_pfnView = nullptr;
    int m_nMinLeft = 0;
};
