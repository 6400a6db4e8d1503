// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3-D view's drawing: the box and the path through the camera, turned with the left
// button, moved with the right, zoomed with the wheel; a double click asks for the first view.

#include "acquisition/TrackItem.h"
#include "display/View3DCamera.h"
#include "display/View3DPainter.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

class CView3DCanvas : public QWidget {
public:
    // Radians a pixel of dragging turns.
    static constexpr double kTurnPerPixel = 0.01;
    // The range shown after one notch of the wheel towards the screen.
    static constexpr double kZoomPerNotch = 0.8;

    explicit CView3DCanvas(QWidget* parent = nullptr);

    // What to draw; the track stays the caller's and is only read while painting.
    void SetTrack(const CTrackStore* pTrack, std::uint64_t nRevision, const tagBox3& box);
    void SetNames(const QString (&names)[3]);
    void SetStyle(const tagView3DStyle& style);
    const tagView3DStyle& Style() const { return m_style; }
    CView3DCamera& Camera() { return m_camera; }
    const CView3DCamera& Camera() const { return m_camera; }
    // Frames the box in the canvas as it is now; the view counts as not moved by hand.
    void Frame();
    // Turned, moved or zoomed by hand since the last Frame.
    bool Touched() const { return m_bTouched; }
    // The picture at `size` (the canvas's own when empty) with any painter; the range is
    // widened on one side to keep the scale equal at another size.
    void Render(QPainter& painter, const QSize& size = QSize());
    QRect PlotFor(const QSize& size) const;
    const tagView3DPath& LastPath() const { return m_path; }
    int PaintCount() const { return m_nPaints; }

    std::function<void()> onDoubleClick;
    std::function<void()> onPainted; // after every picture, for the colour scale

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CTrackStore* m_pTrack = nullptr;
    std::uint64_t m_nRevision = 0;
    tagBox3 m_box;
    bool m_bHasBox = false;
    QString m_names[3];
    tagView3DStyle m_style;
    CView3DCamera m_camera;
    CRunStarts m_runs;
    tagView3DPath m_path;
    QImage m_image;
    bool m_bTouched = false;
    Qt::MouseButton m_eDrag = Qt::NoButton;
    QPoint m_lastPos;
    int m_nPaints = 0;
};
