// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartCtrl.h"
#include "LabelSpacing.h"

#include "ChartAxis.h"
#include "lib/support/ColorRefQt.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Keeps one off-screen picture of the chart up to date from redraw requests, mouse gestures and
// the attached axes. Redraw recomputes the plot rectangle and the axes' pixel ranges at once but
// only marks the image stale; paintEvent, or another caller of OffscreenImage, then has it painted
// whole or lets a lone series add its new points. Presses inside the plot start a pan or a zoom
// box, and a finished gesture changes the axes' ranges unless a box callback takes it. Both redraw
// methods obey the lock count, and painting and gestures share the m_plotRect of the last Layout.
constexpr int kMargin = 8;
constexpr int kLabelGap = 4;
// No alpha is given here: QColor::fromRgb ignores it and makes the colour opaque.
constexpr QRgb kGridGrey = 0x808080;

} // namespace

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and the mouse callback has to
    // run for plain hovering too.
    setMouseTracking(true);
    // Qt then leaves the widget's background unerased, which holds as long as paintEvent covers
    // the whole widget with the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

CChartCtrl::~CChartCtrl() {
    // Series refer to axes: let them go first.
    m_series.clear();
}

// The count starts at 1, so calls nest: two calls with false take it to -1, the first true brings
// it to 0 and does nothing, the second reaches 1 and runs what was asked for meanwhile. Each false
// needs its own true.
void CChartCtrl::EnableRedraw(bool bEnable) {
    if (!bEnable) {
        --m_nLockCount;
        return;
    }
    ++m_nLockCount;
    // A full redraw also shows appended points, so it clears both flags and wins over a pending
    // append.
    if (m_nLockCount > 0 && m_bPendingRedraw) {
        m_bPendingRedraw = false;
        m_bPendingAppend = false;
        Redraw();
    } else if (m_nLockCount > 0 && m_bPendingAppend) {
        m_bPendingAppend = false;
        RedrawAppended();
    }
}

// Unlike Redraw this runs no Layout, so it relies on the axes' ranges and the widget's size being
// those of the last one.
void CChartCtrl::RedrawAppended() {
    if (m_nLockCount <= 0) {
        m_bPendingAppend = true;
        return;
    }
    if (width() <= 0 || height() <= 0) {
        return;
    }
    ++m_nRepaints;
    m_bAppended = true;
    update();
}

void CChartCtrl::Redraw() {
    if (m_nLockCount <= 0) {
        m_bPendingRedraw = true;
        return;
    }
    // A widget without a size has nothing to lay out; resizeEvent asks again once it gets one.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    ++m_nRepaints;
    m_bImageStale = true;
    Layout(size()); // gestures and range framing need the axes' pixels now
    update();
}

// The order of the tests matters: PaintAppended draws on the existing pixels, so it is tried only
// when the image is neither stale nor of another size. When it refuses, the whole picture is
// painted.
const QImage& CChartCtrl::OffscreenImage() {
    if (m_bImageStale || m_image.size() != size() || (m_bAppended && !PaintAppended())) {
        PaintAll();
    } else if (m_bAppended) {
        ++m_nAppendedPaints;
    }
    m_bAppended = false;
    return m_image;
}

bool CChartCtrl::PaintAppended() {
    // One series only: a part drawn later over another series' pixels would cover what that
    // series drew after it, or hide a change of its own.
    CChartLineSerie* drawing = nullptr;
    for (const auto& serie : m_series) {
        if (!serie->DrawsNothing()) {
            if (drawing) {
                return false;
            }
            drawing = serie.get();
        }
    }
    // With no series that draws anything this is null, and the false result leads to a full
    // painting.
    return drawing &&
           drawing->DrawAppended(m_image, QRect(m_plotRect.topLeft(), m_plotRect.size()));
}

void CChartCtrl::AttachAxis(CChartAxis* pAxis, int nPosition) {
    auto& slot = m_axes[std::size_t(nPosition & 3)];
    slot.reset(pAxis);
    if (!pAxis) {
        return;
    }
    pAxis->SetParent(this);
    pAxis->SetHorizontal(nPosition == BottomAxis || nPosition == TopAxis);
    // Series hold plain pointers to the bottom and left axes, so the existing ones are pointed at
    // the new axis; axes and series can then be added in either order.
    for (auto& serie : m_series) {
        serie->SetAxes(GetBottomAxis(), GetLeftAxis());
    }
}

CChartLineSerie* CChartCtrl::AddLineSeries() {
    // The widget's own palette: a new series is blue until the caller recolours it.
    m_series.push_back(std::make_unique<CChartLineSerie>(this, GetBottomAxis(), GetLeftAxis()));
    // The vector holds owning pointers, so this address stays good when later series make the
    // vector grow.
    return m_series.back().get();
}

// Works from the labels the axes would show: the widest left label sets the left edge, the title
// and label rows set the bottom. Being const, it changes neither the layout nor the axes' pixels.
QRect CChartCtrl::PlottingRectFor(const QSize& size) const {
    const QFontMetrics fm(font());
    const int labelHeight = fm.height();
    int leftLabelWidth = 0;
    int bottomHalfLabel = 0;
    if (const CChartAxis* left = GetLeftAxis()) {
        double tick = left->FirstTick();
        // The limit ends the walk for an axis whose ticks go on for very long; an axis with an
        // empty range has its single label measured.
        for (int i = 0; i < 1000; ++i) {
            leftLabelWidth = std::max(leftLabelWidth, fm.horizontalAdvance(left->TickLabel(tick)));
            double next = 0;
            if (left->GetMin() == left->GetMax() || !left->NextTick(tick, next)) {
                break;
            }
            tick = next;
        }
    }
    if (const CChartAxis* bottom = GetBottomAxis()) {
        // The label at the maximum is centred on the right edge, so half of it sticks out of the
        // plot.
        bottomHalfLabel = fm.horizontalAdvance(bottom->TickLabel(bottom->GetMax())) / 2;
    }
    const int leftTitle = GetLeftAxis() && !GetLeftAxis()->GetTitle().isEmpty()
                              ? fm.horizontalAdvance(GetLeftAxis()->GetTitle()) + kLabelGap
                              : 0;
    const int bottomTitle =
        GetBottomAxis() && !GetBottomAxis()->GetTitle().isEmpty() ? labelHeight + kLabelGap : 0;

    const int left = std::max(m_nMinLeft, kMargin + leftTitle + leftLabelWidth + kLabelGap);
    const int top = kMargin + labelHeight / 2;
    const int right = size.width() - std::max(kMargin, bottomHalfLabel + kLabelGap);
    const int bottom = size.height() - (kMargin + bottomTitle + labelHeight + kLabelGap);
    // QRect's corner constructor takes inclusive corners, hence the -1: left 50 and right 150 give
    // pixels 50 to 149, width 100. On a window too small for the labels the size becomes 0, not
    // negative.
    return QRect(QPoint(left, top), QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

void CChartCtrl::Layout(const QSize& size) {
    m_plotRect = PlottingRectFor(size);

    const int plotRight = m_plotRect.left() + m_plotRect.width();
    const int plotBottom = m_plotRect.top() + m_plotRect.height();
    for (int pos = 0; pos < 4; ++pos) {
        if (CChartAxis* axis = GetAxis(pos)) {
            if (axis->IsHorizontal()) {
                axis->SetAxisSize(m_plotRect.left(), plotRight);
            } else {
                // Vertical axes start at the bottom and end at the top, so greater values lie at
                // smaller pixel rows.
                axis->SetAxisSize(plotBottom, m_plotRect.top());
            }
        }
    }
}

void CChartCtrl::DrawBackground(QPainter& p, const QRect& all) {
    p.fillRect(all, palette().color(QPalette::Button));
    // A raised edge, light at the top left and dark at the bottom right.
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
}

void CChartCtrl::DrawDivisionGrid(QPainter& p) {
    const int left = m_plotRect.left();
    const int top = m_plotRect.top();
    const int right = left + m_plotRect.width();
    const int bottom = top + m_plotRect.height();
    const QColor grey = QColor::fromRgb(kGridGrey);
    // Dashes of 3 pixels on, 3 off: rows anchored at the left edge, columns at the bottom.
    const double rowStep = (bottom - top) * 0.1;
    for (int i = 1; i <= 9; ++i) {
        // Nine lines at the inner tenths, cut down to whole pixels: with top 16 and height 205 the
        // step is 20.5 and the first row is 36.
        const int y = int(i * rowStep + top);
        for (int x = left; x < right; x += 6) {
            p.fillRect(x, y, 3, 1, grey);
        }
    }
    const double columnStep = (right - left) * 0.1;
    for (int i = 1; i <= 9; ++i) {
        const int x = int(i * columnStep + left);
        for (int y = bottom; y > top; y -= 6) {
            p.fillRect(x, y - 2, 1, 3, grey);
        }
    }
}

void CChartCtrl::DrawTickGrid(QPainter& p) {
    const int left = m_plotRect.left();
    const int top = m_plotRect.top();
    const int right = left + m_plotRect.width();
    const int bottom = top + m_plotRect.height();
    const QColor grey = QColor::fromRgb(kGridGrey);
    for (int pos : {BottomAxis, LeftAxis}) {
        const CChartAxis* axis = GetAxis(pos);
        // An empty range is passed over before any stepping; the loop below does not test for it
        // again.
        if (!axis || axis->GetMin() == axis->GetMax()) {
            continue;
        }
        double tick = axis->FirstTick();
        for (int i = 0; i < 1000; ++i) {
            // Ticks exactly on the plot's edges get no line, since the comparisons below are
            // strict.
            const int pixel = axis->TickToPixel(tick);
            // Dashes of 3 pixels on, 3 off, as the division grid's.
            if (pos == BottomAxis && pixel > left && pixel < right) {
                for (int y = bottom; y > top; y -= 6) {
                    p.fillRect(pixel, y - 2, 1, 3, grey);
                }
            } else if (pos == LeftAxis && pixel > top && pixel < bottom) {
                for (int x = left; x < right; x += 6) {
                    p.fillRect(x, pixel, 3, 1, grey);
                }
            }
            double next = 0;
            if (!axis->NextTick(tick, next)) {
                break;
            }
            tick = next;
        }
    }
}

void CChartCtrl::DrawAxis(QPainter& p, const CChartAxis& axis, int position) {
    const QFontMetrics fm(font());
    p.setPen(Qt::black);
    // A vertical axis starts at the larger pixel, so the two ends are sorted before ticks are
    // tested against them.
    const int lo = std::min(axis.StartPixel(), axis.EndPixel());
    const int hi = std::max(axis.StartPixel(), axis.EndPixel());
    if (axis.TickLabelsVisible()) {
        // A label that would run into the one drawn before it is left out: on a narrow chart
        // every label of a fixed number of divisions does not fit.
        const bool across = position == BottomAxis || position == TopAxis;
        CLabelSpacing spacing(kLabelGap);
        double tick = axis.FirstTick();
        for (int i = 0; i < 1000; ++i) {
            const int pixel = axis.TickToPixel(tick);
            // A tick outside the axis gets an empty label, which the test below rejects before
            // Take, so it reserves no room.
            const QString label = pixel >= lo && pixel <= hi ? axis.TickLabel(tick) : QString();
            const int w = fm.horizontalAdvance(label);
            // The stretch a label covers along its axis: its width on a horizontal axis, its
            // height on a vertical one. A label 30 wide at pixel 100 covers 85 to 115.
            const int a = across ? pixel - w / 2 : pixel - fm.height() / 2;
            const int b = across ? a + w : a + fm.height();
            if (!label.isEmpty() && spacing.Take(a, b)) {
                if (across) {
                    const int y =
                        position == BottomAxis
                            ? m_plotRect.top() + m_plotRect.height() + kLabelGap + fm.ascent()
                            : m_plotRect.top() - kLabelGap - fm.descent();
                    p.drawText(pixel - w / 2, y, label);
                } else {
                    const int x = position == LeftAxis
                                      ? m_plotRect.left() - kLabelGap - w
                                      : m_plotRect.left() + m_plotRect.width() + kLabelGap;
                    p.drawText(x, pixel + (fm.ascent() - fm.descent()) / 2, label);
                }
            }
            double next = 0;
            if (axis.GetMin() == axis.GetMax() || !axis.NextTick(tick, next)) {
                break;
            }
            tick = next;
        }
    }
    if (axis.GetTitle().isEmpty()) {
        return;
    }
    const QString& title = axis.GetTitle();
    const int w = fm.horizontalAdvance(title);
    if (position == BottomAxis) {
        // The title goes one label row and two gaps below the plot, in the room PlottingRectFor
        // adds when the bottom axis has a title.
        const int y = m_plotRect.top() + m_plotRect.height() + kLabelGap + fm.height() + kLabelGap +
                      fm.ascent();
        p.drawText(m_plotRect.left() + (m_plotRect.width() - w) / 2, y, title);
    } else if (position == LeftAxis) {
        // Written horizontally, not rotated.
        p.drawText(kMargin, m_plotRect.top() + m_plotRect.height() / 2 + fm.ascent() / 2, title);
    }
}

void CChartCtrl::PaintAll() {
    if (m_image.size() != size()) {
        // A new QImage has undefined pixels; DrawBackground, the first step of PaintInto, fills
        // them all.
        m_image = QImage(size(), QImage::Format_RGB32);
    }
    QPainter p(&m_image);
    PaintInto(p, size());
    m_bImageStale = false;
    m_bAppended = false;
}

void CChartCtrl::RenderTo(QPainter& painter, const QSize& size) {
    painter.save();
    PaintInto(painter, size);
    painter.restore();
    Layout(this->size()); // the window's gestures map with its own layout
    // The series now remember that picture, not the window's: the next one is painted whole.
    m_bImageStale = true;
}

// Later steps draw over earlier ones: the white plot covers the background, the grids lie on the
// white, and the series come last. Layout must come first because everything after it reads
// m_plotRect and the axes' pixels.
void CChartCtrl::PaintInto(QPainter& p, const QSize& size) {
    Layout(size);
    p.setFont(font());
    DrawBackground(p, QRect(QPoint(0, 0), size));
    p.fillRect(m_plotRect, Qt::white);
    for (int pos = 0; pos < 4; ++pos) {
        if (const CChartAxis* axis = GetAxis(pos)) {
            DrawAxis(p, *axis, pos);
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width, so the frame
    // lies just outside the plot: for pixels 50 to 149 it runs at 49 and 150.
    p.drawRect(m_plotRect.adjusted(-1, -1, 0, 0));
    if (m_bDivisionGrid) {
        DrawDivisionGrid(p);
    }
    if (m_bTickGrid) {
        DrawTickGrid(p);
    }
    const QRect clip(m_plotRect.topLeft(), m_plotRect.size());
    for (const auto& serie : m_series) {
        serie->Draw(p, clip);
    }
}

void CChartCtrl::paintEvent(QPaintEvent*) {
    const QImage& image = OffscreenImage();
    QPainter p(this);
    p.drawImage(0, 0, image);
    // The box is drawn on the window only, never into the image, so a plain update erases it
    // without repainting the chart.
    if (m_bZooming) {
        p.setPen(QPen(ColorRefToQColor(m_crZoomBox), m_nZoomBoxWidth));
        p.setBrush(Qt::NoBrush);
        const QPoint path[] = {m_ptZoomStart, QPoint(m_ptZoomEnd.x(), m_ptZoomStart.y()),
                               m_ptZoomEnd, QPoint(m_ptZoomStart.x(), m_ptZoomEnd.y()),
                               m_ptZoomStart};
        p.drawPolyline(path, 5);
    }
}

void CChartCtrl::resizeEvent(QResizeEvent*) {
    Redraw();
}

void CChartCtrl::EndLostGestures(Qt::MouseButtons held) {
    if (m_bPanning && !(held & Qt::RightButton)) {
        m_bPanning = false;
    }
    if (m_bZooming && !(held & Qt::LeftButton)) {
        m_bZooming = false;
        update(); // erase the box
    }
}

void CChartCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

bool CChartCtrl::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
    case QEvent::Leave: // while a button is held the chart has the mouse and gets no Leave
        // With no button counted as held, both gestures end; the event still goes on to QWidget.
        EndLostGestures(Qt::NoButton);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CChartCtrl::mousePressEvent(QMouseEvent* event) {
    // The button now pressed is taken out of the held ones: if its gesture is still marked as
    // running, its earlier release never arrived and the old gesture is ended first.
    EndLostGestures(event->buttons() & ~event->button());
    const QPoint pos = event->position().toPoint();
    if (!m_plotRect.contains(pos)) {
        return;
    }
    // Pan and zoom box exclude each other: a second button pressed during one gesture does not
    // start the other.
    if (event->button() == Qt::LeftButton && !m_bPanning) {
        m_bZooming = true;
        m_ptZoomStart = m_ptZoomEnd = pos;
    } else if (event->button() == Qt::RightButton && !m_bZooming) {
        m_bPanning = true;
        m_ptPanAnchor = pos;
    }
}

// Moves the axes by the step since the last anchor, not since the press. The lock gathers the
// redraws asked for on the way into one, which runs at EnableRedraw(true) if no outer lock is
// held.
void CChartCtrl::PanTo(const QPoint& point) {
    EnableRedraw(false);
    for (int pos : {LeftAxis, RightAxis}) {
        if (CChartAxis* axis = GetAxis(pos)) {
            axis->Pan(m_ptPanAnchor.y(), point.y());
        }
    }
    for (int pos : {BottomAxis, TopAxis}) {
        CChartAxis* axis = GetAxis(pos);
        // Horizontal axes may refuse a step. The anchor moves on regardless, so a refused step is
        // not made up for later.
        if (axis && axis->CanPan(m_ptPanAnchor.x(), point.x())) {
            axis->Pan(m_ptPanAnchor.x(), point.x());
        }
    }
    Redraw();
    EnableRedraw(true);
    // Paints at once instead of waiting for the event loop, so the picture keeps up with the drag.
    repaint();
    m_ptPanAnchor = point;
    ViewChanged();
}

void CChartCtrl::mouseMoveEvent(QMouseEvent* event) {
    EndLostGestures(event->buttons());
    const QPoint pos = event->position().toPoint();
    if (m_bPanning && pos != m_ptPanAnchor) {
        PanTo(pos);
    }
    if (m_bZooming) {
        m_ptZoomEnd = pos;
        update();
    }
    const bool active = !m_bPanning && !m_bZooming;
    m_ptMouse = pos;
    // Tracking counts as active only between gestures; the callback below still runs during them
    // and can read the 0.
    m_bTrackingActive = m_bTrackMouse && active ? 1 : 0;
    if (m_pfnMouseMove) {
        m_pfnMouseMove(m_pUserData);
    }
}

void CChartCtrl::FinishZoomBox(const QPoint& end) {
    m_bZooming = false;
    const QPoint start = m_ptZoomStart;
    // A box callback gets every release, clicks and backward drags included, and the axes stay as
    // they are.
    if (m_pfnBox) {
        update(); // erase the box
        m_pfnBox(m_pUserData, start, end);
        return;
    }
    // Going back in one direction is enough: a drag from (100, 100) to (80, 150) steps back,
    // though it goes down.
    if (end.x() < start.x() || end.y() < start.y()) {
        EnableRedraw(false);
        for (int pos : {BottomAxis, LeftAxis, TopAxis, RightAxis}) {
            if (CChartAxis* axis = GetAxis(pos)) {
                axis->ZoomBack();
            }
        }
        EnableRedraw(true);
        update();
        ViewChanged();
        return;
    }
    if (end.x() == start.x() || end.y() == start.y()) {
        update(); // only erase the box
        return;
    }
    for (int pos : {BottomAxis, LeftAxis, TopAxis, RightAxis}) {
        if (CChartAxis* axis = GetAxis(pos)) {
            if (axis->IsHorizontal()) {
                axis->ZoomTo(axis->PixelToValue(start.x()), axis->PixelToValue(end.x()));
            } else {
                // The lower edge of the box has the larger pixel row but the smaller value, so
                // end.y gives the minimum.
                axis->ZoomTo(axis->PixelToValue(end.y()), axis->PixelToValue(start.y()));
            }
        }
    }
    Redraw();
    ViewChanged();
}

void CChartCtrl::ViewChanged() {
    if (m_pfnView) {
        m_pfnView(m_pUserData);
    }
}

void CChartCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bZooming) {
        FinishZoomBox(event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        m_bPanning = false;
    }
}
