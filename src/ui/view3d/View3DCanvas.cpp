// SPDX-License-Identifier: GPL-3.0-or-later
#include "View3DCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Draws a track's box and path through a camera into an off-screen image and turns mouse input
// into camera changes. The setters and mouse handlers change state and ask for an update; the next
// paint event runs Render, which leaves the projected path in m_path, and then calls onPainted, so
// a listener reads the path of the picture just drawn. Once the view has been moved by hand,
// m_bTouched keeps a resize from framing it again until Frame clears the flag.
constexpr int kMargin = 6;

} // namespace

CView3DCanvas::CView3DCanvas(QWidget* parent) : QWidget(parent) {
    // Render fills the whole image and paintEvent copies it over the whole widget, so Qt need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setMouseTracking(false);
    setContextMenuPolicy(Qt::PreventContextMenu); // the right button pans
}

void CView3DCanvas::SetTrack(const CTrackStore* pTrack, std::uint64_t nRevision,
                             const tagBox3& box) {
    m_pTrack = pTrack;
    m_nRevision = nRevision;
    m_box = box;
    m_bHasBox = pTrack && !pTrack->IsEmpty();
    update();
}

void CView3DCanvas::SetNames(const QString (&names)[3]) {
    for (int i = 0; i < 3; ++i) {
        m_names[i] = names[i];
    }
    update();
}

void CView3DCanvas::SetStyle(const tagView3DStyle& style) {
    m_style = style;
    update();
}

QRect CView3DCanvas::PlotFor(const QSize& size) const {
    return QRect(QPoint(0, 0), size).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void CView3DCanvas::Frame() {
    // Without a box the camera keeps its range, yet the flag below is still cleared, so the first
    // track with points can be framed.
    if (m_bHasBox) {
        const QRect plot = PlotFor(size());
        m_camera.Frame(m_box, plot.width(), plot.height());
    }
    m_bTouched = false;
    update();
}

void CView3DCanvas::Render(QPainter& painter, const QSize& requested) {
    const QSize size = requested.isEmpty() ? this->size() : requested;
    const QRect plot = PlotFor(size);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!m_bHasBox || !m_pTrack || plot.width() <= 0 || plot.height() <= 0) {
        // Clears the path so that LastPath does not go on describing an earlier picture.
        m_path = {};
        return;
    }
    // The range as shown in the canvas, widened on one side for another shape.
    double hmin = m_camera.HMin(), hmax = m_camera.HMax();
    double vmin = m_camera.VMin(), vmax = m_camera.VMax();
    if (size != this->size()) {
        const QRect own = PlotFor(this->size());
        // The larger units-per-pixel of the two axes keeps the whole range in sight. If the
        // canvas's 400 x 300 plot shows 80 x 60 units, that is 0.2 a pixel, and an 800 x 300 plot
        // shows 160 x 60 about the same centre.
        const double perPixel = std::max((hmax - hmin) / std::max(own.width(), 1),
                                         (vmax - vmin) / std::max(own.height(), 1));
        const double ch = (hmin + hmax) / 2, cv = (vmin + vmax) / 2;
        hmin = ch - perPixel * plot.width() / 2, hmax = ch + perPixel * plot.width() / 2;
        vmin = cv - perPixel * plot.height() / 2, vmax = cv + perPixel * plot.height() / 2;
    }
    const AxisPixelMap h = PlotPixelMap(hmin, hmax, plot, true);
    const AxisPixelMap v = PlotPixelMap(vmin, vmax, plot, false);
    DrawBox3D(painter, plot, m_camera, h, v, m_box, m_names);
    ProjectTrack3D(*m_pTrack, m_runs.Update(*m_pTrack, m_nRevision), m_camera, h, v, m_style,
                   m_path);
    DrawPath3D(painter, plot, m_path, m_style);
}

void CView3DCanvas::paintEvent(QPaintEvent*) {
    if (m_image.size() != size()) {
        m_image = QImage(size(), QImage::Format_RGB32);
    }
    {
        // The inner block ends this painter before the image is drawn onto the widget.
        QPainter painter(&m_image);
        Render(painter);
    }
    QPainter(this).drawImage(0, 0, m_image);
    ++m_nPaints;
    if (onPainted) {
        onPainted();
    }
}

void CView3DCanvas::resizeEvent(QResizeEvent*) {
    if (!m_bTouched) {
        Frame();
    }
}

void CView3DCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // A second button pressed during a drag takes the drag over; releasing the first one then
        // changes nothing.
        m_eDrag = event->button();
        m_lastPos = event->position().toPoint();
        setCursor(m_eDrag == Qt::LeftButton ? Qt::ClosedHandCursor : Qt::SizeAllCursor);
    }
}

void CView3DCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_eDrag == Qt::NoButton) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - m_lastPos;
    // Each move is measured from the one before, so the turns and shifts add up in the camera.
    m_lastPos = pos;
    if (delta.isNull()) {
        return;
    }
    if (m_eDrag == Qt::LeftButton) {
        m_camera.Turn(delta.x() * kTurnPerPixel, delta.y() * kTurnPerPixel);
    } else {
        const QRect plot = PlotFor(size());
        m_camera.Pan(delta.x(), delta.y(), plot.width(), plot.height());
    }
    m_bTouched = true;
    update();
}

void CView3DCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == m_eDrag) {
        m_eDrag = Qt::NoButton;
        unsetCursor();
    }
}

void CView3DCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here and not to mousePressEvent, so it starts no
    // drag.
    if (event->button() == Qt::LeftButton && onDoubleClick) {
        onDoubleClick();
    }
}

void CView3DCanvas::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units. A fine wheel sending 60 gives half a notch and a factor of about
    // 0.894; two of them make the full 0.8.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    // About the point under the mouse.
    const QRect plot = PlotFor(size());
    const QPointF at = event->position();
    const double fh = std::clamp((at.x() - plot.left()) / std::max(plot.width(), 1), 0.0, 1.0);
    // Measured from the bottom, as screen y grows downwards while the vertical range grows
    // upwards. A pointer in the margin counts as on the plot's edge.
    const double fv =
        std::clamp((plot.top() + plot.height() - at.y()) / std::max(plot.height(), 1), 0.0, 1.0);
    m_camera.Zoom(std::pow(kZoomPerNotch, notches), fh, fv);
    m_bTouched = true;
    update();
    event->accept();
}
