// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartLineSerie.h"

#include "ChartAxis.h"
#include "ChartCtrl.h"
#include "LineReduction.h"
#include "PixelBatch.h"
#include "RasterLine.h"
#include "VectorState.h"
#include "lib/support/ColorRefQt.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Draws one line series from rows of doubles, kept in its own table or only viewed in column
// sources, and finds the point under the mouse. RunFrom hands out stretches of rows;
// MapVisitedPoints turns them into pixels in batches, split at breaks and at points without a
// place; DrawLine sends these straight into an image or through the painter. A direct drawing
// leaves its state in m_drawn, from which DrawAppended goes on while little but the row count has
// changed. Series with colours per point go through DrawSegments instead and leave no such state.
constexpr COLORREF kYellow = 0x00FFFF;
// A COLORREF holds red in its lowest byte, the reverse of QRgb, so these go through
// ColorRefToQColor before Qt sees them.
constexpr COLORREF kCyan = 0xFFFF00;

} // namespace

CChartLineSerie::CChartLineSerie(CChartCtrl* pParent, CChartAxis* pHorizontal,
                                 CChartAxis* pVertical)
    : m_pParent(pParent), m_pHorizontal(pHorizontal), m_pVertical(pVertical) {}

CChartLineSerie::~CChartLineSerie() = default;

void CChartLineSerie::ViewColumns(const CChartColumnSource* pSource, int nHorizontal,
                                  int nVertical) {
    ViewColumns(pSource, nHorizontal, pSource, nVertical);
}

// If either source is null, both directions fall back to the series' own table with columns 0 and
// 1; the two are never mixed. The sources are viewed, not owned, so they must outlive their use
// here.
void CChartLineSerie::ViewColumns(const CChartColumnSource* pHorizontal, int nHorizontal,
                                  const CChartColumnSource* pVertical, int nVertical) {
    const bool own = !pHorizontal || !pVertical;
    m_pSource = own ? &m_own : pHorizontal;
    m_pSourceV = own ? &m_own : pVertical;
    m_nColumnH = own ? 0 : nHorizontal;
    m_nColumnV = own ? 1 : nVertical;
    // The columns' offsets inside a record are looked up once here and reused by each later read.
    m_nSourceH = m_pSource->GetColumnOffset(m_nColumnH);
    m_nSourceV = m_pSourceV->GetColumnOffset(m_nColumnV);
    RequestRedraw();
}

std::size_t CChartLineSerie::GetPointsCount() const {
    const std::size_t n = m_pSource->GetRowCount();
    // With two tables a point needs a row in both: 100 rows against 97 make 97 points.
    return m_pSourceV == m_pSource ? n : std::min(n, m_pSourceV->GetRowCount());
}

// Gives the first row's address and the stride in bytes for both values, and how many rows can be
// reached by stepping from there. nFirst must be an existing point.
CChartLineSerie::PointRun CChartLineSerie::RunFrom(std::size_t nFirst) const {
    const CChartColumnSource::Run r = m_pSource->GetRun(nFirst);
    PointRun run;
    run.pH = r.pRecord + m_nSourceH;
    run.nStrideH = r.nStride;
    run.nRows = r.nRows;
    if (m_pSourceV == m_pSource) {
        run.pV = r.pRecord + m_nSourceV;
        run.nStrideV = r.nStride;
    } else {
        // The two tables keep their rows in pieces of their own: the run ends where either does.
        const CChartColumnSource::Run rv = m_pSourceV->GetRun(nFirst);
        run.pV = rv.pRecord + m_nSourceV;
        run.nStrideV = rv.nStride;
        run.nRows = std::min(run.nRows, rv.nRows);
    }
    return run;
}

SChartXYPoint CChartLineSerie::GetPoint(std::size_t nIndex) const {
    const PointRun run = RunFrom(nIndex);
    // The bytes at a column's offset are read as a double, so both viewed columns must hold
    // doubles.
    return SChartXYPoint{*reinterpret_cast<const double*>(run.pH),
                         *reinterpret_cast<const double*>(run.pV)};
}

// Stores the pointers without owning them and asks for no redraw. Either may be null; drawing and
// hit testing then do nothing.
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

void CChartLineSerie::SetPointLabels(std::vector<QString> labels, QColor color) {
    m_labels = std::move(labels);
    m_labelColor = color;
    // New labels drop the colours set for the old ones, so SetPointLabelColors has to be called
    // after this, not before.
    m_labelColors.clear();
    RequestRedraw();
}

void CChartLineSerie::SetPointLabelColors(std::vector<QColor> colors) {
    m_labelColors = std::move(colors);
    RequestRedraw();
}

void CChartLineSerie::ShowHeadMarker(bool bShow) {
    m_bHeadMarker = bShow;
    RequestRedraw();
}

void CChartLineSerie::Show(bool bVisible) {
    m_bVisible = bVisible;
    RequestRedraw();
}

void CChartLineSerie::SetPointColors(std::vector<QRgb> colors) {
    m_colors = std::move(colors);
    RequestRedraw();
}

// When set, this function wins over the colours of SetPointColors; either one makes DrawLine hand
// over to DrawSegments.
void CChartLineSerie::SetPointColorFunction(std::function<QRgb(std::size_t)> colorOf) {
    m_colorOf = std::move(colorOf);
    RequestRedraw();
}

// Each entry is the row that starts a new line. The list must be in ascending order, since it is
// searched by bisection.
void CChartLineSerie::SetBreaks(std::vector<std::size_t> starts) {
    m_breaks = std::move(starts);
    // DrawAppended compares this counter to notice that the list was replaced, even by one of the
    // same length.
    ++m_nBreakChanges;
    RequestRedraw();
}

const std::vector<std::size_t>& CChartLineSerie::Breaks() const {
    // Breaks set on the series replace the source's; an empty list falls back to them. With two
    // tables the horizontal one's are used.
    return m_breaks.empty() ? m_pSource->GetBreaks() : m_breaks;
}

void CChartLineSerie::ClearPoints() {
    m_own.RemoveAll();
    m_colors.clear();
    m_breaks.clear();
    ++m_nBreakChanges;
    RequestRedraw();
}

// Colours and breaks refer to row numbers of the old points, so they go with them.
void CChartLineSerie::TakePoints(CPointColumns&& points) {
    m_own.Replace(std::move(points));
    m_colors.clear();
    m_breaks.clear();
    ++m_nBreakChanges;
    RequestRedraw();
}

// Shifts what is counted in rows along with the rows themselves. Unlike the setters it asks for no
// redraw.
void CChartLineSerie::RemoveOldestPoints(std::size_t nCount) {
    nCount = std::min(nCount, m_own.GetRowCount());
    m_own.RemoveFirst(nCount);
    m_colors.erase(m_colors.begin(),
                   m_colors.begin() + std::ptrdiff_t(std::min(nCount, m_colors.size())));
    std::vector<std::size_t> kept;
    for (std::size_t b : m_breaks) {
        // A break at the new first row has nothing before it to part from and is dropped: removing
        // 3 rows turns breaks 2, 3 and 5 into the single break 2.
        if (b > nCount) {
            kept.push_back(b - nCount);
        }
    }
    m_breaks = std::move(kept);
    ++m_nBreakChanges;
}

// True when a line starts after the older row and no later than the newer one. With a break at 5,
// rows 4 and 6 are parted, but 5 and 6 are not: the break lies before both.
bool CChartLineSerie::BreakBetween(std::size_t older, std::size_t newer) const {
    const std::vector<std::size_t>& breaks = Breaks();
    const auto it = std::upper_bound(breaks.begin(), breaks.end(), older);
    return it != breaks.end() && *it <= newer;
}

bool CChartLineSerie::GetHorzExtent(double& dMin, double& dMax) const {
    // A hidden series reports no extent, so it has no say in a range built from these.
    return m_bVisible && m_pSource->GetColumnExtent(m_nColumnH, dMin, dMax);
}

bool CChartLineSerie::GetVertExtent(double& dMin, double& dMax) const {
    return m_bVisible && m_pSourceV->GetColumnExtent(m_nColumnV, dMin, dMax);
}

QPoint CChartLineSerie::PixelOf(std::size_t nIndex) const {
    const SChartXYPoint p = GetPoint(nIndex);
    return QPoint(m_pHorizontal->ValueToPixel(p.X), m_pVertical->ValueToPixel(p.Y));
}

// Names the data that was read: tables, column offsets and revisions. The hit index and
// DrawAppended both hold an earlier key against it to see whether their rows are still the same.
CChartLineSerie::HitKey CChartLineSerie::CurrentKey() const {
    return HitKey{m_pSource,
                  m_pSourceV,
                  m_nSourceH,
                  m_nSourceV,
                  m_pSource->GetRevision(),
                  m_pSourceV->GetRevision()};
}

void CChartLineSerie::UpdateHitIndex() const {
    const HitKey key = CurrentKey();
    const std::size_t count = GetPointsCount();
    // Fewer rows under the same revision: not ours to trust either.
    if (!(key == m_hitKey) || count < m_hitIndex.Count()) {
        m_hitIndex.Clear();
        m_hitKey = key;
    }
    PointCursor points(*this);
    m_hitIndex.Extend(count, [&](std::size_t i, double& h, double& v) { points.At(i, h, v); });
}

void CChartLineSerie::PointCursor::At(std::size_t i, double& h, double& v) {
    // The run is kept between calls, so rows read in order need a new lookup only at a run's end.
    // A run of 50 rows fetched at 100 serves 100 to 149; asking for 99 fetches again.
    if (i < nFirst || i >= nEnd) {
        run = serie.RunFrom(i);
        nFirst = i;
        nEnd = i + run.nRows;
    }
    const std::size_t k = i - nFirst;
    h = *reinterpret_cast<const double*>(run.pH + k * run.nStrideH);
    v = *reinterpret_cast<const double*>(run.pV + k * run.nStrideV);
}

// Works in two steps: the index passes over groups of segments whose box is far from the mouse,
// then each remaining segment is tested exactly. nIndex is -1 whenever the result is false.
bool CChartLineSerie::HitTestPoint(const QPoint& pt, int& nIndex) const {
    nIndex = -1;
    if (!m_bVisible || GetPointsCount() < 2 || !m_pHorizontal || !m_pVertical) {
        return false;
    }
    UpdateHitIndex();
    const AxisPixelMap hMap = m_pHorizontal->PixelMap();
    const AxisPixelMap vMap = m_pVertical->PixelMap();
    const int px = pt.x();
    const int py = pt.y();
    // A segment passes within 3 pixels of its rounded ends; 5 leaves room for the rounding.
    constexpr int kReach = 5;
    const auto near = [&](const CSegmentIndex::Box& box) {
        if (box.hMin > box.hMax) {
            return false; // no point of it has a place
        }
        // Mapping can swap the ends, as on a vertical axis where greater values lie higher, so the
        // pixels are sorted again below.
        const int xa = hMap(box.hMin);
        const int xb = hMap(box.hMax);
        const int ya = vMap(box.vMin);
        const int yb = vMap(box.vMax);
        return px >= std::min(xa, xb) - kReach && px <= std::max(xa, xb) + kReach &&
               py >= std::min(ya, yb) - kReach && py <= std::max(ya, yb) + kReach;
    };
    // The rule: the first segment, in the points' order, whose nearest place to the mouse
    // lies within 3 pixels of it; the newer end when within 5 pixels of that.
    PointCursor points(*this);
    const bool unbroken = Breaks().empty();
    // A segment's newer end is the next one's older end: mapped once.
    std::size_t mapped = 0;
    QPoint mappedPixel;
    bool haveMapped = false;
    const auto pixel = [&](std::size_t i) {
        if (!haveMapped || i != mapped) {
            double h = 0;
            double v = 0;
            points.At(i, h, v);
            mappedPixel = PixelOrNone(hMap, vMap, h, v);
            mapped = i;
            haveMapped = true;
        }
        return mappedPixel;
    };
    const auto test = [&](std::size_t i) {
        const QPoint a = pixel(i - 1);
        const QPoint b = pixel(i);
        if (IsNoPixel(a) || IsNoPixel(b)) {
            return false; // no line joins a point without a place
        }
        const double x1 = a.x(), y1 = a.y();
        const double dx = b.x() - x1;
        const double dy = b.y() - y1;
        const double length2 = dx * dx + dy * dy;
        // Segments whose ends share a pixel are skipped, which also keeps the division by length2
        // from being one by zero.
        if (length2 > 0 && (unbroken || !BreakBetween(i - 1, i))) {
            // t is where the mouse projects onto the segment, 0 at the older end and 1 at the
            // newer. From (0, 0) to (10, 0) with the mouse at (4, 2), t is 0.4 and the distance 2:
            // a hit.
            const double t = ((px - x1) * dx + (py - y1) * dy) / length2;
            if (t >= 0 && t <= 1 && std::fabs(x1 + t * dx - px) <= 3 &&
                std::fabs(y1 + t * dy - py) <= 3) {
                // In the same example the newer end is 6 pixels away, so the older point is
                // reported; with the mouse at (6, 2) it is 4 away and the newer one is.
                const bool nearNewer = std::abs(b.x() - px) <= 5 && std::abs(b.y() - py) <= 5;
                nIndex = int(nearNewer ? i : i - 1);
                return true;
            }
        }
        return false;
    };
    return m_hitIndex.Visit(near, test);
}

template <class F>
bool CChartLineSerie::MapVisitedPoints(F&& f, std::size_t nFirst, bool bGap) const {
    // The axes map with the base rule; no axis type of this system changes it.
    const AxisPixelMap h = m_pHorizontal->PixelMap();
    const AxisPixelMap v = m_pVertical->PixelMap();
    ClearUpperVectorState();
    // Mapped in batches, then drawn or merged: each loop stays small enough to keep its state
    // in registers.
    constexpr std::size_t kBatch = 2048;
    QPoint pixels[kBatch];
    const std::size_t count = GetPointsCount();
    const std::size_t step = ReductionStep(count);
    // A batch ends before a break; the visited point after it starts a line of its own.
    const std::vector<std::size_t>& breaks = Breaks();
    // When going on from an earlier drawing, a break may lie between the last point drawn and the
    // first one now.
    if (nFirst >= step && BreakBetween(nFirst - step, nFirst)) {
        bGap = true;
    }
    auto nextBreak = std::upper_bound(breaks.begin(), breaks.end(), nFirst);
    for (std::size_t i = nFirst; i < count;) {
        const PointRun run = RunFrom(i);
        const std::size_t end = i + run.nRows;
        const char* ph = run.pH;
        const char* pv = run.pV;
        const std::size_t advanceH = step * run.nStrideH;
        const std::size_t advanceV = step * run.nStrideV;
        while (i < end) {
            // Rounded up, since the first row counts too: with step 3, rows 0 to 9 give 4 points,
            // 0, 3, 6 and 9. The next row is then 12 even if a new run starts at 10, so the
            // spacing carries across runs.
            std::size_t n = std::min(kBatch, (end - i + step - 1) / step);
            if (nextBreak != breaks.end()) {
                n = std::min(n, (*nextBreak - i + step - 1) / step); // above i: at least one
            }
            if (MapToPixels(h, v, ph, pv, advanceH, advanceV, n, pixels) == 0) [[likely]] {
                // MapToPixels returning 0 means that each point has a place, and the batch goes on
                // unsplit.
                f(pixels, n, bGap);
                bGap = false;
            } else {
                bGap = SplitAtHoles(pixels, n, bGap, f);
            }
            i += n * step;
            ph += n * advanceH;
            pv += n * advanceV;
            if (nextBreak != breaks.end() && i >= *nextBreak) {
                // The break was reached or stepped over. With step 3 and a break at 5 the batch
                // holds rows 0 and 3, and row 6 starts the new line; other breaks up to row 6 are
                // passed as well.
                bGap = true;
                nextBreak = std::upper_bound(nextBreak, breaks.end(), i);
            }
        }
    }
    return bGap;
}

template <class F>
bool CChartLineSerie::SplitAtHoles(const QPoint* pixels, std::size_t n, bool bGap, F& f) {
    std::size_t a = 0;
    while (a < n) {
        if (IsNoPixel(pixels[a])) {
            bGap = true;
            ++a;
            continue;
        }
        std::size_t b = a + 1;
        while (b < n && !IsNoPixel(pixels[b])) {
            ++b;
        }
        f(pixels + a, b - a, bGap);
        bGap = false;
        a = b;
    }
    return bGap;
}

// Forgets the earlier drawing first, so each way out that does not reach DrawLine's direct route
// leaves DrawAppended refusing.
void CChartLineSerie::Draw(QPainter& painter, const QRect& plot) const {
    m_drawn.bValid = false; // DrawLine keeps what a plain line drawn into the pixels left
    if (!m_bVisible || !m_pHorizontal || !m_pVertical) {
        return;
    }
    // A single point makes no line, but its label is still drawn.
    if (GetPointsCount() >= 2) {
        DrawLine(painter, plot);
    }
    if (!m_labels.empty()) {
        m_drawn.bValid = false; // drawn over the line
    }
    DrawLabels(painter, plot);
}

bool CChartLineSerie::DrawsNothing() const {
    // Labels are drawn on points: a cursor's waiting "A" with no point shows nothing.
    const std::size_t count = GetPointsCount();
    // CChartCtrl asks this to find out whether only one series is visible before it draws just the
    // new points.
    return !m_bVisible || (count < 2 && (m_labels.empty() || count == 0));
}

// Has to run when the line is finished and before the marker is drawn, or the copy would hold the
// marker itself.
void CChartLineSerie::KeepUnderHead(const QImage& image, const QPoint& head) const {
    // The marker's ring and its pen, with a pixel to spare.
    const QRect under = QRect(head.x() - 7, head.y() - 7, 15, 15).intersected(image.rect());
    m_drawn.headCorner = under.topLeft();
    m_drawn.underHead = image.copy(under);
}

// Goes on from the line the last direct drawing left in the image. It returns false before
// touching a pixel if anything that shaped that line has changed, and the caller then paints the
// whole.
bool CChartLineSerie::DrawAppended(QImage& image, const QRect& plot) const {
    DrawnLine& d = m_drawn;
    const std::size_t count = GetPointsCount();
    // More rows are allowed, but the reduction step must stay the same: another step would pick
    // other points for the part already drawn. Breaks are compared only up to the last visited
    // row, since later ones concern rows yet to come.
    const bool same =
        d.bValid && m_bVisible && m_pHorizontal && m_pVertical && m_labels.empty() &&
        m_colors.empty() && !m_colorOf && CurrentKey() == d.key &&
        m_nBreakChanges == d.nBreakChanges && BreaksUpTo(d.nLastVisited) == d.nBreaksDrawn &&
        count >= d.nCount && ReductionStep(count) == d.nStep && plot == d.plot &&
        m_pHorizontal->PixelMap() == d.h && m_pVertical->PixelMap() == d.v &&
        ColorRefToQColor(m_crLine).rgb() == d.color && m_nWidth == d.nWidth &&
        m_bHeadMarker == d.bHead && (!d.bHead || image.format() == d.underHead.format()) &&
        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
    if (!same) {
        return false;
    }
    // This has to come before the new part is drawn; copied back afterwards, the old pixels would
    // wipe out the line's new start.
    if (d.bHead) {
        // The pixels under the old marker as the line left them.
        const qsizetype bytes = qsizetype(d.underHead.width()) * 4;
        for (int y = 0; y < d.underHead.height(); ++y) {
            std::memcpy(image.scanLine(d.headCorner.y() + y) + qsizetype(d.headCorner.x()) * 4,
                        d.underHead.constScanLine(y), std::size_t(bytes));
        }
    }
    const std::size_t next = d.nLastVisited + d.nStep;
    if (next < count) {
        CLineRaster raster(image, plot, m_nWidth, d.color);
        // Starts at the last drawn pixel so that the new part joins the old line, unless a gap or
        // a break makes the first run start afresh.
        raster.MoveTo(d.lastPixel);
        d.bGap = MapVisitedPoints(
            [&](const QPoint* pixels, std::size_t n, bool bBreak) {
                if (bBreak) {
                    raster.MoveTo(*pixels++);
                    --n;
                }
                raster.LinesTo(pixels, n);
                // If the run was a single point that MoveTo took, n is now 0 and the index is -1,
                // which is that very point.
                d.lastPixel = pixels[std::ptrdiff_t(n) - 1];
            },
            next, d.bGap);
        // The last row of the step's spacing below count: with next 12, step 3 and count 20 it is
        // 18, as DrawLine would work it out.
        d.nLastVisited = next + (count - 1 - next) / d.nStep * d.nStep;
    }
    d.nCount = count;
    if (d.bHead) {
        // The order repeats that of DrawLine: keep the pixels first, then draw the marker over
        // them.
        KeepUnderHead(image, d.lastPixel);
        QPainter painter(&image);
        painter.setClipRect(plot);
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawHeadMarker(painter, d.lastPixel);
    }
    return true;
}

void CChartLineSerie::DrawLabels(QPainter& painter, const QRect& plot) const {
    // Labels belong to the points in order, the first to row 0; labels beyond the last point wait
    // undrawn.
    const std::size_t n = std::min(m_labels.size(), GetPointsCount());
    if (n == 0) {
        return;
    }
    // Rings that would overlap share one, with the texts of all of them: marks at one place
    // (a trigger that fires where it fired before) would otherwise print over each other.
    constexpr int kRadius = 6;
    struct Ring {
        QPoint at;
        std::vector<std::size_t> labels;
    };
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < n; ++i) {
        const SChartXYPoint p = GetPoint(i);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
            continue; // a label with no place
        }
        const QPoint at = PixelOf(i);
        const auto near = [&](const Ring& r) {
            const double dx = double(r.at.x()) - at.x(); // far off the plot: no overflow
            const double dy = double(r.at.y()) - at.y();
            // Closer than two radii: marks 11 pixels apart share a ring, marks 12 apart do not.
            // The ring stays where its first mark was.
            return dx * dx + dy * dy < 4.0 * kRadius * kRadius;
        };
        const auto ring = std::find_if(rings.begin(), rings.end(), near);
        if (ring != rings.end()) {
            ring->labels.push_back(i);
        } else {
            rings.push_back(Ring{at, {i}});
        }
    }
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    std::vector<QRect> texts; // placed so far: a later text moves down until it is clear
    for (const Ring& ring : rings) {
        // In the newest one's colour: it is drawn last, over the others.
        const std::size_t newest = ring.labels.back();
        const QColor color = newest < m_labelColors.size() ? m_labelColors[newest] : m_labelColor;
        painter.setPen(QPen(color, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(ring.at, kRadius, kRadius);
        const QString text = RingText(ring.labels);
        QPoint origin = ring.at + QPoint(kRadius + 3, -kRadius - 3);
        // One pixel more on each side makes room for the halo.
        QRect box = metrics.boundingRect(text).translated(origin).adjusted(-1, -1, 1, 1);
        // After eight moves the text is placed where it is, even if it still overlaps another.
        for (int tries = 0; tries < 8; ++tries) {
            const bool clear = std::none_of(texts.begin(), texts.end(),
                                            [&](const QRect& r) { return r.intersects(box); });
            if (clear) {
                break;
            }
            origin.ry() += metrics.height();
            box.translate(0, metrics.height());
        }
        texts.push_back(box);
        // Black on a white halo: readable on any track colour.
        painter.setPen(Qt::white);
        for (const QPoint& off : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
            painter.drawText(origin + off, text);
        }
        painter.setPen(color);
        painter.drawText(origin, text);
    }
    painter.restore();
}

QString CChartLineSerie::RingText(const std::vector<std::size_t>& labels) const {
    // A few are listed; more go from the first to the last with their count.
    if (labels.size() > 3) {
        return QStringLiteral("%1 \u2026 %2 (%3)")
            .arg(m_labels[labels.front()], m_labels[labels.back()])
            .arg(labels.size());
    }
    QStringList texts;
    for (std::size_t i : labels) {
        texts << m_labels[i];
    }
    return texts.join(QStringLiteral(", "));
}

// Draws in a single colour by one of two routes: straight into the image's pixels, or as merged
// polylines through the painter. Only the first can be continued by DrawAppended. Needs at least
// two points, which Draw has checked.
void CChartLineSerie::DrawLine(QPainter& painter, const QRect& plot) const {
    auto* image = dynamic_cast<QImage*>(painter.device());
    // Straight into the pixels only where the painter maps one to one (not when it draws a
    // part of a larger picture).
    const bool direct =
        image && painter.worldTransform().isIdentity() &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32);
    if (!m_colors.empty() || m_colorOf) {
        DrawSegments(painter, plot, direct ? image : nullptr);
        return;
    }
    const QRgb color = ColorRefToQColor(m_crLine).rgb();
    std::optional<CLineRaster> raster;
    // A member serves as scratch space so that its memory is reused from one drawing to the next;
    // DrawSegments uses the same one.
    m_polyline.clear();
    CPolylineBuilder builder(m_polyline);
    if (direct) {
        // Into the pixels the points go unmerged: merging a column's points changes the order
        // its pixels are drawn in, not which, and costs more than it saves there.
        raster.emplace(*image, plot, m_nWidth, color);
    }
    QPoint head;
    bool started = false;
    m_polylineStarts.clear();
    const bool gap = MapVisitedPoints([&](const QPoint* pixels, std::size_t n, bool bBreak) {
        head = pixels[n - 1];
        if (!raster) {
            if (bBreak && started) {
                builder.Finish();
                // Despite the name these are the ends of the finished lines, each being also the
                // start of the next.
                m_polylineStarts.push_back(m_polyline.size());
            }
            started = true;
            builder.AddMany(pixels, n);
            return;
        }
        // The raster has no position yet at the very first point, so that one is moved to even
        // when no break is flagged.
        if (!started || bBreak) {
            raster->MoveTo(*pixels++);
            --n;
            started = true;
        }
        raster->LinesTo(pixels, n);
    });
    builder.Finish();
    // The newest point visited (what DrawAppended goes on from), with or without a place.
    const std::size_t step = ReductionStep(GetPointsCount());
    // With 20 points and step 3 the rows visited are 0, 3 and so on up to 18, which is 19 / 3 * 3
    // in whole numbers.
    const std::size_t lastVisited = (GetPointsCount() - 1) / step * step;

    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!direct) {
        painter.setPen(QPen(ColorRefToQColor(m_crLine), m_nWidth));
        m_polylineStarts.push_back(m_polyline.size());
        for (std::size_t k = 0, from = 0; k < m_polylineStarts.size(); ++k) {
            // Ends of 10 and 25 give two polylines, entries 0 to 9 and 10 to 24.
            const std::size_t to = m_polylineStarts[k];
            painter.drawPolyline(m_polyline.data() + from, int(to - from));
            from = to;
        }
    } else {
        // What DrawAppended needs to go on from here.
        m_drawn = DrawnLine{.bValid = true,
                            .key = CurrentKey(),
                            .h = m_pHorizontal->PixelMap(),
                            .v = m_pVertical->PixelMap(),
                            .plot = plot,
                            .color = color,
                            .nWidth = m_nWidth,
                            .nCount = GetPointsCount(),
                            .nStep = step,
                            .nLastVisited = lastVisited,
                            .nBreakChanges = m_nBreakChanges,
                            .nBreaksDrawn = BreaksUpTo(lastVisited),
                            .lastPixel = head,
                            .bGap = gap,
                            .bHead = m_bHeadMarker,
                            .headCorner = {},
                            .underHead = {}};
        if (m_bHeadMarker) {
            KeepUnderHead(*image, head);
        }
    }
    // If no point had a place there is no head, and so no marker.
    if (started) {
        DrawHeadMarker(painter, head);
    }
    painter.restore();
}

std::size_t CChartLineSerie::BreaksUpTo(std::size_t nRow) const {
    const std::vector<std::size_t>& breaks = Breaks();
    // Counts the breaks at or before the row. The count changes when a source gains a break among
    // rows already drawn.
    return std::size_t(std::upper_bound(breaks.begin(), breaks.end(), nRow) - breaks.begin());
}

void CChartLineSerie::DrawHeadMarker(QPainter& painter, const QPoint& head) const {
    if (!m_bHeadMarker) {
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    // On a yellow line a yellow marker would not stand out, so it turns cyan.
    painter.setBrush(ColorRefToQColor(m_crLine == kYellow ? kCyan : kYellow));
    painter.drawEllipse(QRect(head.x() - 5, head.y() - 5, 10, 10));
}

// Gathers neighbouring points of one colour into a polyline and draws it when the colour changes
// or the line is interrupted. A segment takes the colour of its newer end. At least one point must
// exist, as row 0 is read before any test.
void CChartLineSerie::DrawSegments(QPainter& painter, const QRect& plot, QImage* direct) const {
    const AxisPixelMap h = m_pHorizontal->PixelMap();
    const AxisPixelMap v = m_pVertical->PixelMap();
    const std::size_t count = GetPointsCount();
    const std::size_t step = ReductionStep(count);
    const QRgb lineColor = ColorRefToQColor(m_crLine).rgb();
    ClearUpperVectorState();
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRgb runColor = lineColor;
    std::optional<CLineRaster> raster; // one for every run
    if (direct) {
        raster.emplace(*direct, plot, m_nWidth, lineColor);
    }
    auto flush = [&] {
        // A lone pixel makes no segment, so a point cut off from both neighbours draws nothing.
        if (m_polyline.size() >= 2) {
            if (raster) {
                raster->SetColor(runColor);
                raster->MoveTo(m_polyline.front());
                raster->LinesTo(m_polyline.data() + 1, m_polyline.size() - 1);
            } else {
                painter.setPen(QPen(QColor::fromRgb(runColor), m_nWidth, Qt::SolidLine,
                                    Qt::SquareCap, Qt::MiterJoin));
                painter.drawPolyline(m_polyline.data(), int(m_polyline.size()));
            }
        }
        m_polyline.clear();
    };
    m_polyline.clear();
    std::size_t previous = 0;
    QPoint previousPixel;
    bool started = false;
    bool hole = false; // the point before had no place
    for (std::size_t i = 0;;) {
        const SChartXYPoint p = GetPoint(i);
        const QPoint pixel = PixelOrNone(h, v, p.X, p.Y);
        if (IsNoPixel(pixel)) {
            hole = true;
            if (i + 1 == count) {
                break;
            }
            i = std::min(i + step, count - 1);
            continue;
        }
        const QRgb color =
            m_colorOf ? m_colorOf(i) : (i < m_colors.size() ? m_colors[i] : lineColor);
        // The first point, a point after one without a place and a point after a break are not
        // joined to what came before.
        if (!started || hole || BreakBetween(previous, i)) {
            flush();
            m_polyline.push_back(pixel);
            runColor = color;
        } else if (color != runColor) {
            flush();
            // The new run repeats the previous pixel, so the lines of two colours meet without a
            // gap.
            m_polyline.push_back(previousPixel);
            m_polyline.push_back(pixel);
            runColor = color;
        } else if (pixel != previousPixel) {
            m_polyline.push_back(pixel);
        }
        started = true;
        hole = false;
        previous = i;
        previousPixel = pixel;
        if (i + 1 == count) {
            break;
        }
        // With 20 points and step 3 the rows are 0, 3 and so on to 18, then 19; the last step is
        // shortened to land on the final row.
        i = std::min(i + step, count - 1); // the newest point always ends the line
    }
    flush();
    if (started) {
        // The marker goes to the last point that had a place, even if newer ones have none.
        DrawHeadMarker(painter, previousPixel);
    }
    painter.restore();
}
