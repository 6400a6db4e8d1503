#include "ChartLineSerie.h"

#include "ChartAxis.h"
#include "ChartCtrl.h"
#include "LineReduction.h"
#include "RasterLine.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kCyan = 0xFFFF00;

} // namespace

CChartLineSerie::CChartLineSerie(CChartCtrl* pParent, CChartAxis* pHorizontal,
                                 CChartAxis* pVertical)
    : m_pParent(pParent), m_pHorizontal(pHorizontal), m_pVertical(pVertical) {}

CChartLineSerie::~CChartLineSerie() = default;

void CChartLineSerie::SetAxes(CChartAxis* pHorizontal, CChartAxis* pVertical) {
    m_pHorizontal = pHorizontal;
    m_pVertical = pVertical;
}

void CChartLineSerie::RequestRedraw() {
    if (m_pParent) {
        m_pParent->Redraw();
    }
}

void CChartLineSerie::SetLineColor(COLORREF cr) {
    m_crLine = cr;
    RequestRedraw();
}

void CChartLineSerie::SetLineWidth(int nWidth) {
    m_nWidth = nWidth;
    RequestRedraw();
}

void CChartLineSerie::Show(bool bVisible) {
    m_bVisible = bVisible;
    RequestRedraw();
}

void CChartLineSerie::ClearPoints() {
    m_points.RemoveAll();
    RequestRedraw();
}

void CChartLineSerie::RemoveOldestPoints(std::size_t nCount) {
    m_points.RemoveFirst(nCount);
    RecomputeExtents();
}

void CChartLineSerie::RecomputeExtents() {
    if (m_points.IsEmpty()) {
        m_dXMin = m_dXMax = m_dYMin = m_dYMax = 0;
        return;
    }
    m_dXMin = m_dXMax = m_points[0].X;
    m_dYMin = m_dYMax = m_points[0].Y;
    m_points.ForEach([this](const SChartXYPoint& p) {
        m_dXMin = std::min(m_dXMin, p.X);
        m_dXMax = std::max(m_dXMax, p.X);
        m_dYMin = std::min(m_dYMin, p.Y);
        m_dYMax = std::max(m_dYMax, p.Y);
    });
}

bool CChartLineSerie::GetHorzExtent(double& dMin, double& dMax) const {
    if (!m_bVisible || m_points.IsEmpty()) {
        return false;
    }
    dMin = m_dXMin;
    dMax = m_dXMax;
    return true;
}

bool CChartLineSerie::GetVertExtent(double& dMin, double& dMax) const {
    if (!m_bVisible || m_points.IsEmpty()) {
        return false;
    }
    dMin = m_dYMin;
    dMax = m_dYMax;
    return true;
}

QPoint CChartLineSerie::PixelOf(std::size_t nIndex) const {
    const SChartXYPoint& p = m_points[nIndex];
    return QPoint(m_pHorizontal->ValueToPixel(p.X), m_pVertical->ValueToPixel(p.Y));
}

bool CChartLineSerie::HitTestPoint(const QPoint& pt, int& nIndex) const {
    nIndex = -1;
    if (!m_bVisible || m_points.GetSize() < 2 || !m_pHorizontal || !m_pVertical) {
        return false;
    }
    const double px = pt.x();
    const double py = pt.y();
    QPoint a = PixelOf(0);
    for (std::size_t i = 0; i + 1 < m_points.GetSize(); ++i) {
        const QPoint b = PixelOf(i + 1);
        const double x1 = a.x(), y1 = a.y();
        const double dx = b.x() - x1;
        const double dy = b.y() - y1;
        const double length2 = dx * dx + dy * dy;
        if (length2 > 0) {
            const double t = ((px - x1) * dx + (py - y1) * dy) / length2;
            if (t >= 0 && t <= 1 && std::fabs(x1 + t * dx - px) <= 3 &&
                std::fabs(y1 + t * dy - py) <= 3) {
                const bool nearNewer =
                    std::abs(b.x() - pt.x()) <= 5 && std::abs(b.y() - pt.y()) <= 5;
                nIndex = int(nearNewer ? i + 1 : i);
                return true;
            }
        }
        a = b;
    }
    return false;
}

void CChartLineSerie::Draw(QPainter& painter, const QRect& plot) const {
    if (!m_bVisible || m_points.GetSize() < 2 || !m_pHorizontal || !m_pVertical) {
        return;
    }
    // The axes map with the base rule; no axis type of this system changes it.
    const AxisPixelMap h = m_pHorizontal->PixelMap();
    const AxisPixelMap v = m_pVertical->PixelMap();
    m_polyline.clear();
    BuildPolyline(
        m_points.GetSize(), ReductionStep(m_points.GetSize()),
        [&](std::size_t i) {
            const SChartXYPoint& p = m_points[i];
            return QPoint(h(p.X), v(p.Y));
        },
        m_polyline);

    auto* image = dynamic_cast<QImage*>(painter.device());
    const bool direct = image && (image->format() == QImage::Format_RGB32 ||
                                  image->format() == QImage::Format_ARGB32);
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (direct) {
        RasterPolyline(*image, plot, m_polyline.data(), m_polyline.size(), m_nWidth,
                       ColorRefToQColor(m_crLine).rgb());
    } else {
        painter.setPen(QPen(ColorRefToQColor(m_crLine), m_nWidth));
        painter.drawPolyline(m_polyline.data(), int(m_polyline.size()));
    }
    const QPoint head = m_polyline.back();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ColorRefToQColor(m_crLine == kYellow ? kCyan : kYellow));
    painter.drawEllipse(QRect(head.x() - 5, head.y() - 5, 10, 10));
    painter.restore();
}
