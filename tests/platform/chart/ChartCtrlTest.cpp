// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartCtrl.h"
#include "display/ChartCustomAxisX.h"
#include "display/TrackColumns.h"
#include "platform/chart/LabelSpacing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace {

// Drives a chart widget with synthetic mouse events and checks pixels, axis ranges and repaint
// counts. The fixture builds an 800 by 600 chart with two axes and one line series, and its
// helpers turn plot fractions into pixels and pixels into events. Expected positions mostly come
// from the axes' own ValueToPixel and PixelToValue, so they don't depend on fixed margins. The
// final test keeps two charts in step, one drawing appended points alone where it can and one
// repainting in full, and requires identical images after every round.
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Reached by the callback through the chart's user pointer; tracking gets one entry per call.
struct Moves {
    int calls = 0;
    std::vector<int> tracking;
};

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        chart.resize(800, 600);
        bottom = new CChartCustomAxisX;
        left = new CChartCustomAxisX;
        // AttachAxis hands the axis over to the chart: a later attach to the same side deletes it,
        // and a pointer kept here would then be stale.
        chart.AttachAxis(bottom, CChartCtrl::BottomAxis);
        chart.AttachAxis(left, CChartCtrl::LeftAxis);
        serie = chart.AddLineSeries();
        chart.SetUserData(&moves);
        chart.SetMouseMoveCallback([](void* user) {
            auto* m = static_cast<Moves*>(user);
            ++m->calls;
            m->tracking.push_back(-1); // filled in by the test from the chart
        });
        chart.m_bTrackMouse = 1;
        chart.Redraw();
    }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pos), chart.mapToGlobal(QPointF(pos)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
        // sendEvent is synchronous, so the callback has already pushed its placeholder. The check
        // for empty matters when a test has removed the callback.
        if (type == QEvent::MouseMove && !moves.tracking.empty()) {
            moves.tracking.back() = chart.m_bTrackingActive;
        }
    }
    // Qt counts the pressed button among the held ones during a press, but no longer during its
    // release.
    void Press(QPoint p, Qt::MouseButton b) { Mouse(QEvent::MouseButtonPress, p, b, b); }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    void Release(QPoint p, Qt::MouseButton b) {
        Mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }

    // Fractions run from the top left, so a larger fy lies lower in the plot and means a smaller
    // value on the left axis.
    QPoint PlotPoint(double fx, double fy) const {
        const QRect r = chart.GetPlottingRect();
        return QPoint(r.left() + int(fx * r.width()), r.top() + int(fy * r.height()));
    }

    CChartCtrl chart;
    CChartCustomAxisX* bottom = nullptr;
    CChartCustomAxisX* left = nullptr;
    CChartLineSerie* serie = nullptr;
    Moves moves;
};

TEST_F(ChartFixture, OneRepaintPerOutermostLockRelease) {
    const int before = chart.RepaintCount();
    chart.EnableRedraw(false);
    chart.EnableRedraw(false);
    serie->SetLineColor(0x0080FF);
    left->SetRange(0, 5);
    chart.Redraw();
    chart.EnableRedraw(true);
    // The lock counts its calls: two with false need two with true, so one is still open here.
    EXPECT_EQ(chart.RepaintCount(), before);
    chart.EnableRedraw(true);
    EXPECT_EQ(chart.RepaintCount(), before + 1);

    chart.EnableRedraw(false);
    chart.EnableRedraw(true); // nothing asked for: nothing painted
    EXPECT_EQ(chart.RepaintCount(), before + 1);
}

TEST_F(ChartFixture, DivisionGridIsDashedAndAnchored) {
    chart.m_bDivisionGrid = true;
    chart.Redraw();
    const QImage& image = chart.OffscreenImage();
    const QRect r = chart.GetPlottingRect();
    const int top = r.top(), bottomEdge = r.top() + r.height();
    const int leftEdge = r.left(), right = r.left() + r.width();

    const int y = int((bottomEdge - top) * 0.1 + top);
    for (int x = leftEdge; x < leftEdge + 60; ++x) {
        // Three pixels on, three off, counted from the left edge; columns count upwards from the
        // bottom edge in the same way.
        const bool on = (x - leftEdge) % 6 < 3;
        EXPECT_EQ(image.pixel(x, y), on ? kGrey : kWhite) << "row dash at x " << x;
    }
    const int x = int((right - leftEdge) * 0.1 + leftEdge);
    for (int yy = bottomEdge; yy > bottomEdge - 60; --yy) {
        const bool on = (bottomEdge - yy) % 6 < 3;
        EXPECT_EQ(image.pixel(x, yy), on ? kGrey : kWhite) << "column dash at y " << yy;
    }
    int rows = 0;
    for (int yy = top; yy < bottomEdge; ++yy) {
        rows += image.pixel(leftEdge, yy) == kGrey ? 1 : 0;
    }
    // The rows' dashes start at the left edge, so a single pixel column finds them: nine inner
    // lines for ten divisions.
    EXPECT_EQ(rows, 9);
}

TEST_F(ChartFixture, HeadMarkerOnTheNewestPointYellowOrCyan) {
    left->SetRange(0, 100);
    bottom->SetRange(0, 100);
    serie->SetLineWidth(2);
    serie->AppendPoint(10, 10);
    chart.Redraw();
    // The place of the second point, (60, 40), which is appended further down.
    const QPoint head(bottom->ValueToPixel(60), left->ValueToPixel(40));
    EXPECT_EQ(chart.OffscreenImage().pixel(head), kWhite) << "one point: no marker";

    serie->AppendPoint(60, 40);
    // Colour references hold red in the lowest byte, so 0x0080FF is orange and 0x00FFFF below is
    // yellow, while pixel() returns 0xAARRGGBB, where yellow is 0xFFFFFF00. No Redraw is called:
    // after the colour change the image shows the new point too.
    serie->SetLineColor(0x0080FF);
    EXPECT_EQ(chart.OffscreenImage().pixel(head), 0xFFFFFF00u);                   // yellow
    EXPECT_EQ(chart.OffscreenImage().pixel(head.x() - 5, head.y()), 0xFF000000u); // black outline
    serie->SetLineColor(0x00FFFF);                                                // a yellow track
    EXPECT_EQ(chart.OffscreenImage().pixel(head), 0xFF00FFFFu);                   // cyan
    // The line itself, half way along, in the track colour.
    const QPoint mid(bottom->ValueToPixel(35), left->ValueToPixel(25));
    // (35, 25) is the midpoint of (10, 10) and (60, 40).
    EXPECT_EQ(chart.OffscreenImage().pixel(mid), 0xFFFFFF00u);
}

TEST_F(ChartFixture, ForwardBoxZoomsBackwardBoxStepsBackClickDoesNothing) {
    bottom->SetRange(0, 1000);
    left->SetRange(0, 1000);
    chart.m_crZoomBox = 0x00FFFF;
    chart.m_nZoomBoxWidth = 2;
    const QPoint a = PlotPoint(0.2, 0.2), b = PlotPoint(0.6, 0.5);
    // Taken before the drag, because zooming changes what PixelToValue returns for these pixels.
    const double expectLeft = bottom->PixelToValue(a.x()),
                 expectRight = bottom->PixelToValue(b.x());
    // Pixel y grows downwards, so b, the lower corner, gives the minimum.
    const double expectBottom = left->PixelToValue(b.y()), expectTop = left->PixelToValue(a.y());

    Press(a, Qt::LeftButton);
    Move(b, Qt::LeftButton);
    const QImage during = chart.grab().toImage();
    // Samples the middle of the box's top edge.
    EXPECT_EQ(during.pixel(QPoint((a.x() + b.x()) / 2, a.y())), 0xFFFFFF00u) << "yellow box";
    Release(b, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bottom->GetMin(), expectLeft);
    EXPECT_DOUBLE_EQ(bottom->GetMax(), expectRight);
    EXPECT_DOUBLE_EQ(left->GetMin(), expectBottom);
    EXPECT_DOUBLE_EQ(left->GetMax(), expectTop);
    EXPECT_EQ(bottom->ZoomDepth(), 1u);
    EXPECT_NE(chart.grab().toImage().pixel(QPoint((a.x() + b.x()) / 2, a.y())), 0xFFFFFF00u);

    const int repaints = chart.RepaintCount();
    Press(b, Qt::LeftButton);
    Release(a, Qt::LeftButton); // right to left: one step back, one repaint
    EXPECT_EQ(bottom->GetMin(), 0);
    EXPECT_EQ(left->GetMax(), 1000);
    EXPECT_EQ(chart.RepaintCount(), repaints + 1);

    Press(a, Qt::LeftButton);
    Release(a, Qt::LeftButton);
    EXPECT_EQ(bottom->GetMin(), 0);
    EXPECT_EQ(bottom->ZoomDepth(), 0u);
}

TEST_F(ChartFixture, RightDragPansWithTrackingInactiveUntilRelease) {
    bottom->SetRange(0, 1000);
    left->SetRange(0, 1000);
    const QPoint start = PlotPoint(0.5, 0.5);
    Move(start);
    Press(start, Qt::RightButton);
    Move(start, Qt::RightButton); // held without moving: still a pan
    const QPoint to = start + QPoint(50, 0);
    // The value under the cursor must stay under it: dragging 50 pixels to the right lowers the
    // range by what 50 pixels are worth, so shift is negative.
    const double shift = bottom->PixelToValue(start.x()) - bottom->PixelToValue(to.x());
    Move(to, Qt::RightButton);
    EXPECT_DOUBLE_EQ(bottom->GetMin(), shift);
    EXPECT_EQ(left->GetMin(), 0);
    Release(to, Qt::RightButton);
    Move(to + QPoint(1, 1));
    // One entry per Move: 1 before the press, 0 twice while the right button is held, then 1 after
    // the release.
    EXPECT_EQ(moves.tracking, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(chart.m_ptMouse, to + QPoint(1, 1));
}

TEST_F(ChartFixture, CallbackRunsWithTrackingOffAndDuringZoomDrag) {
    chart.m_bTrackMouse = 0;
    Move(PlotPoint(0.5, 0.5));
    chart.m_bTrackMouse = 1;
    Press(PlotPoint(0.1, 0.1), Qt::LeftButton);
    Move(PlotPoint(0.3, 0.3), Qt::LeftButton);
    Release(PlotPoint(0.3, 0.3), Qt::LeftButton);
    // The two Move calls count; press and release don't run the callback. The first has tracking
    // switched off, the second lies within a zoom drag.
    EXPECT_EQ(moves.calls, 2);
    EXPECT_EQ(moves.tracking, (std::vector<int>{0, 0}));
}

TEST_F(ChartFixture, AttachAxisReplacesAndOrients) {
    auto* top = new CChartCustomAxisX;
    chart.AttachAxis(top, CChartCtrl::TopAxis);
    EXPECT_TRUE(top->IsHorizontal());
    chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::TopAxis); // deletes `top`
    // Orientation follows the side an axis is attached to, not its class: the left and top axes
    // have the same type.
    EXPECT_FALSE(chart.GetLeftAxis()->IsHorizontal());
    EXPECT_EQ(chart.GetSeriesCount(), 1u);
}

} // namespace

TEST_F(ChartFixture, BoxCallbackTakesDragsAndClicksInsteadOfZooming) {
    bottom->SetRange(0, 1000);
    left->SetRange(0, 1000);
    struct Boxes {
        std::vector<std::pair<QPoint, QPoint>> got;
    } boxes;
    // Removed before the user pointer changes, because that callback casts the pointer to Moves
    // and would write into boxes.
    chart.SetMouseMoveCallback(nullptr);
    chart.SetUserData(&boxes);
    chart.SetBoxCallback([](void* user, const QPoint& start, const QPoint& end) {
        static_cast<Boxes*>(user)->got.emplace_back(start, end);
    });
    const QPoint a = PlotPoint(0.2, 0.2), b = PlotPoint(0.6, 0.5);
    Press(a, Qt::LeftButton);
    Move(b, Qt::LeftButton);
    Release(b, Qt::LeftButton);
    Press(b, Qt::LeftButton);
    Release(b, Qt::LeftButton);
    ASSERT_EQ(boxes.got.size(), 2u);
    // The callback gets the press and release points in pixels, in that order.
    EXPECT_EQ(boxes.got[0], std::make_pair(a, b));
    EXPECT_EQ(boxes.got[1], std::make_pair(b, b)); // a click
    EXPECT_EQ(bottom->GetMin(), 0);                // no zoom
    EXPECT_EQ(bottom->ZoomDepth(), 0u);

    chart.SetBoxCallback(nullptr); // zooms again
    Press(a, Qt::LeftButton);
    // Zooming works from press and release alone, without a Move in between.
    Release(b, Qt::LeftButton);
    EXPECT_EQ(bottom->ZoomDepth(), 1u);
}

TEST_F(ChartFixture, PointColorsAndBreaksShowInThePicture) {
    bottom->SetRange(0, 100);
    left->SetRange(0, 100);
    serie->SetLineWidth(2);
    // Three horizontal stretches at y = 20, 50, 80; the second starts a new line.
    for (double y : {20.0, 50.0, 80.0}) {
        serie->AppendPoint(10, y);
        serie->AppendPoint(90, y);
    }
    // One colour per point, as 0xAARRGGBB, unlike the red-lowest order of SetLineColor. A segment
    // takes the colour of its newer point.
    serie->SetPointColors({0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF});
    // Index 2 is the point (10, 50): no segment leads to it from the point before.
    serie->SetBreaks({2});
    chart.Redraw();
    const QImage image = chart.OffscreenImage();
    auto at = [&](double x, double y) {
        return image.pixel(bottom->ValueToPixel(x), left->ValueToPixel(y)) | 0xFF000000u;
    };
    EXPECT_EQ(at(50, 20), 0xFFFF0000u);
    EXPECT_EQ(at(50, 50), 0xFF00FF00u);
    EXPECT_EQ(at(50, 80), 0xFF0000FFu);
    // (90, 20) to (10, 50) is broken; (90, 50) to (10, 80) is drawn, in the newer point's colour.
    EXPECT_EQ(at(50, 35), kWhite);
    EXPECT_EQ(at(50, 65), 0xFF0000FFu);

    // Rendered into a larger picture at an offset and another size, the same lines show there.
    QImage big(QSize(1600, 1200) + QSize(100, 50), QImage::Format_RGB32);
    big.fill(Qt::black);
    {
        QPainter p(&big);
        p.translate(100, 50);
        chart.RenderTo(p, QSize(1600, 1200));
    }
    EXPECT_EQ(big.pixel(0, 0), 0xFF000000u); // untouched outside
    // The chart is laid out anew for the larger size, so positions from the window's axes don't
    // apply to big; red pixels are counted over the whole image instead.
    int red = 0;
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x) {
            red += big.pixel(x, y) == 0xFFFF0000u;
        }
    }
    EXPECT_GT(red, 1600 / 2); // a stretch of 80 % of a plot about 1500 wide
    // The window's own layout is back.
    EXPECT_EQ(chart.OffscreenImage().size(), QSize(800, 600));
    EXPECT_EQ(at(50, 20), 0xFFFF0000u);
}

// A NaN or an infinity in either coordinate breaks the line like a gap: the stretches on both
// sides are drawn, nothing joins them, in one colour or coloured by point, and the extents
// pass it by.
TEST_F(ChartFixture, APointThatIsNotANumberBreaksTheLine) {
    bottom->SetRange(0, 100);
    left->SetRange(0, 100);
    serie->SetLineWidth(2);
    serie->SetLineColor(MakeColorRef(255, 0, 0));
    for (const bool coloured : {false, true}) {
        for (const double hole : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            serie->ClearPoints();
            serie->AppendPoint(10, 20);
            serie->AppendPoint(90, 20);
            serie->AppendPoint(hole, 50);
            serie->AppendPoint(50, hole);
            serie->AppendPoint(10, 80);
            serie->AppendPoint(90, 80);
            if (coloured) {
                serie->SetPointColors(std::vector<QRgb>(6, 0xFFFF0000));
            }
            chart.Redraw();
            const QImage image = chart.OffscreenImage();
            auto at = [&](double x, double y) {
                return image.pixel(bottom->ValueToPixel(x), left->ValueToPixel(y)) | 0xFF000000u;
            };
            SCOPED_TRACE(testing::Message() << hole << (coloured ? " coloured" : " plain"));
            EXPECT_EQ(at(50, 20), 0xFFFF0000u);
            EXPECT_EQ(at(50, 80), 0xFFFF0000u);
            EXPECT_EQ(at(50, 50), kWhite);            // (90, 20) to (10, 80) is not drawn
            for (int x = 0; x < image.width(); ++x) { // nor a line off to an edge
                EXPECT_NE(image.pixel(x, left->ValueToPixel(50)) | 0xFF000000u, 0xFFFF0000u) << x;
                if (HasFailure()) {
                    break;
                }
            }
            double lo = 0, hi = 0;
            ASSERT_TRUE(serie->GetHorzExtent(lo, hi));
            EXPECT_EQ(lo, 10);
            EXPECT_EQ(hi, 90);
            ASSERT_TRUE(serie->GetVertExtent(lo, hi));
            EXPECT_EQ(lo, 20);
            EXPECT_EQ(hi, 80);
            int index = -1;
            EXPECT_FALSE(chart.GetPlottingRect().isEmpty());
            EXPECT_FALSE(serie->HitTestPoint(
                QPoint(bottom->ValueToPixel(50), left->ValueToPixel(50)), index));
        }
    }
}

// A run appends points and asks for RedrawAppended: drawn alone on the last picture, the new
// points must give the picture a full repaint gives (a second chart, repainted in full each
// time), across reduction steps, clipping, a changed range, the head marker on and off, a
// picture saved in between, and a second series that starts drawing.
TEST_F(ChartFixture, AppendedPointsDrawnAloneGiveTheFullPicture) {
    CChartCtrl full;
    full.resize(chart.size());
    full.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
    full.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
    CChartLineSerie* fullSerie = full.AddLineSeries();
    CChartLineSerie* mark = chart.AddLineSeries();
    CChartLineSerie* fullMark = full.AddLineSeries();
    for (CChartCtrl* c : {&chart, &full}) {
        c->AddLineSeries()->SetPointLabels({QStringLiteral("A")}); // a cursor not yet placed
    }
    for (CChartLineSerie* s : {serie, fullSerie}) {
        s->SetLineWidth(2);
        s->SetLineColor(MakeColorRef(200, 0, 0));
    }
    for (CChartCtrl* c : {&chart, &full}) {
        c->m_bDivisionGrid = true;
        c->GetBottomAxis()->SetRange(-1000, 1000);
        c->GetLeftAxis()->SetRange(-1000, 1000);
    }
    full.Redraw();
    // A spiral that keeps drawing on fresh pixels and passes the plot's edge (clipped).
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::size_t k = 0;
    const std::size_t sizes[] = {1, 1, 3, 50, 997, 20000, 40000, 1, 60000};
    for (int round = 0; round < 60; ++round) {
        const std::size_t n = sizes[std::size_t(round) % std::size(sizes)];
        for (std::size_t i = 0; i < n; ++i) {
            const double r = 100 + 950 * double(k % 70000) / 70000.0;
            double x = r * std::cos(0.002 * double(k)) + noise(rng);
            double y = r * std::sin(0.002 * double(k)) + noise(rng);
            // Points that are not numbers break the line: a buffer of one alone (1), one at a
            // buffer's end (4), and some on the way.
            x = k == 1 || k % 5003 == 0 ? std::nan("") : x;
            y = k == 4 || k % 7919 == 0 ? HUGE_VAL : y;
            ++k;
            serie->AppendPoint(x, y);
            fullSerie->AppendPoint(x, y);
        }
        if (round == 20) { // the range follows the path
            for (CChartCtrl* c : {&chart, &full}) {
                c->GetBottomAxis()->SetRange(-3000, 3000);
            }
        }
        if (round == 30) {
            for (CChartLineSerie* s : {serie, fullSerie}) {
                s->ShowHeadMarker(false);
            }
        }
        if (round == 40) { // another line now drawn too: in full from here on
            for (CChartLineSerie* s : {mark, fullMark}) {
                s->AppendPoint(0, 0);
                s->AppendPoint(500, 500);
            }
            chart.Redraw();
        }
        // The window frames the chart after every buffer, mostly to the range it has.
        chart.GetBottomAxis()->SetRange(chart.GetBottomAxis()->GetMin(),
                                        chart.GetBottomAxis()->GetMax());
        chart.GetLeftAxis()->SetRange(-1000, 1000);
        chart.RedrawAppended();
        if (round == 10) { // a picture saved before the window painted the new points
            QImage saved(chart.size(), QImage::Format_RGB32);
            QPainter painter(&saved);
            chart.RenderTo(painter, chart.size());
        }
        full.Redraw();
        ASSERT_EQ(chart.OffscreenImage(), full.OffscreenImage())
            << "round " << round << ", " << serie->GetPointsCount() << " points";
    }
    // Drawn alone except after a range change, a saved picture, a new reduction step, or
    // with the second line.
    EXPECT_GE(chart.AppendedPaintCount(), 25);
}

// A track of several runs (indexes start again at each) seen through its columns: no line
// joins one run's last point to the next run's first, drawn as one line, point by point in
// colours, or as the points arrive; short and reduced (a break between visited points) alike.
TEST_F(ChartFixture, RunsOfATrackAreNotJoined) {
    struct Case {
        const char* name;
        std::size_t perRun; // points of each of three runs
        bool coloured;      // drawn point by point
        std::size_t buffer; // points appended per RedrawAppended; 0: all at once
    };
    const Case cases[] = {
        {"short", 2, false, 0},          {"short coloured", 2, true, 0},
        {"reduced", 40001, false, 0},    {"reduced coloured", 40001, true, 0},
        {"appended", 40001, false, 997}, {"appended one by one", 3, false, 1},
    };
    bottom->SetRange(0, 100);
    left->SetRange(0, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrack track;
        CTrackColumns columns(track);
        serie->ViewColumns(&columns, 0, 1);
        serie->SetLineWidth(2);
        serie->SetLineColor(MakeColorRef(255, 0, 0));
        serie->ShowHeadMarker(false);
        if (c.coloured) {
            serie->SetPointColorFunction([](std::size_t) { return 0xFFFF0000u; });
        }
        CChartCtrl full; // repainted in full every time
        full.resize(chart.size());
        full.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
        full.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
        full.GetBottomAxis()->SetRange(0, 100);
        full.GetLeftAxis()->SetRange(0, 100);
        CChartLineSerie* fullSerie = full.AddLineSeries();
        fullSerie->ViewColumns(&columns, 0, 1);
        fullSerie->SetLineWidth(2);
        fullSerie->SetLineColor(MakeColorRef(255, 0, 0));
        fullSerie->ShowHeadMarker(false);
        chart.Redraw();
        (void)chart.OffscreenImage();
        // Run k runs along y = 20 + 30 k from x = 10 to 90: a join would cross x = 50 at the
        // height between two runs.
        std::size_t added = 0;
        for (int run = 0; run < 3; ++run) {
            for (std::size_t i = 0; i < c.perRun; ++i) {
                const double x = 10.0 + 80.0 * double(i) / double(c.perRun - 1);
                track.Add(tagTrackItem{std::uint32_t(i), x, 20.0 + 30.0 * run, 0.0});
                if (c.buffer > 0 && ++added % c.buffer == 0) {
                    chart.RedrawAppended();
                    full.Redraw();
                    ASSERT_EQ(chart.OffscreenImage(), full.OffscreenImage()) << track.GetSize();
                }
            }
        }
        EXPECT_EQ(serie->Breaks(), (std::vector<std::size_t>{c.perRun, 2 * c.perRun}));
        chart.Redraw();
        const QImage image = chart.OffscreenImage();
        auto at = [&](double x, double y) {
            return image.pixel(bottom->ValueToPixel(x), left->ValueToPixel(y)) | 0xFF000000u;
        };
        for (const double y : {20.0, 50.0, 80.0}) {
            EXPECT_EQ(at(50, y), 0xFFFF0000u) << y;
        }
        EXPECT_EQ(at(50, 35), kWhite);
        EXPECT_EQ(at(50, 65), kWhite);
        full.Redraw();
        EXPECT_EQ(image, full.OffscreenImage());
        int index = -1;
        EXPECT_FALSE(
            serie->HitTestPoint(QPoint(bottom->ValueToPixel(50), left->ValueToPixel(35)), index));
        if (c.buffer > 0) {
            EXPECT_GT(chart.AppendedPaintCount(), 0);
        }
        serie->SetPointColorFunction({});
        serie->ViewColumns(nullptr, 0, 1);
    }
}

// Labelled points whose rings would overlap are drawn as one ring with every text: the same
// picture as one point labelled with the texts joined; apart they keep a ring each.
TEST_F(ChartFixture, LabelsAtOnePlaceShareARing) {
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        std::vector<QString> labels;
        std::vector<QPointF> expectPoints;
        std::vector<QString> expectLabels;
        std::vector<QColor> colors = {}; // a label's own; the ring takes the newest's
        QColor expectColor = Qt::red;
    };
    const auto T = [](int k) { return QStringLiteral("T%1").arg(k); };
    const Case cases[] = {
        {"one place", {{50, 50}, {50, 50}}, {T(1), T(2)}, {{50, 50}}, {QStringLiteral("T1, T2")}},
        {"a pixel apart",
         {{50, 50}, {50.2, 50}},
         {T(1), T(2)},
         {{50, 50}},
         {QStringLiteral("T1, T2")}},
        {"five at one place",
         {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}},
         {T(1), T(2), T(3), T(4), T(5)},
         {{50, 50}},
         {QStringLiteral("T1 \u2026 T5 (5)")}},
        {"apart", {{20, 50}, {80, 50}}, {T(1), T(2)}, {{20, 50}, {80, 50}}, {T(1), T(2)}},
        {"one place, the newer in blue",
         {{50, 50}, {50, 50}},
         {T(1), T(1)},
         {{50, 50}},
         {QStringLiteral("T1, T1")},
         {Qt::gray, Qt::blue},
         Qt::blue},
    };
    CChartCtrl other;
    other.resize(chart.size());
    other.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
    other.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
    CChartLineSerie* expected = other.AddLineSeries();
    for (CChartCtrl* c : {&chart, &other}) {
        c->GetBottomAxis()->SetRange(0, 100);
        c->GetLeftAxis()->SetRange(0, 100);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CChartLineSerie* s : {serie, expected}) {
            s->ClearPoints();
            s->ShowHeadMarker(false);
            s->SetLineColor(MakeColorRef(255, 255, 255)); // the line vanishes on the white plot
        }
        std::vector<std::size_t> breaks;
        for (const QPointF& p : c.points) {
            breaks.push_back(breaks.size());
            serie->AppendPoint(p.x(), p.y());
        }
        serie->SetBreaks(breaks);
        serie->SetPointLabels(c.labels, Qt::red);
        serie->SetPointLabelColors(c.colors);
        breaks.clear();
        for (const QPointF& p : c.expectPoints) {
            breaks.push_back(breaks.size());
            expected->AppendPoint(p.x(), p.y());
        }
        expected->SetBreaks(breaks);
        expected->SetPointLabels(c.expectLabels, c.expectColor);
        chart.Redraw();
        other.Redraw();
        EXPECT_EQ(chart.OffscreenImage(), other.OffscreenImage());
    }
}

// Labels of a narrow chart: one that would come closer than the gap to the last drawn is left
// out, either way along the axis; a label after one left out is measured against the drawn one.
TEST(LabelSpacing, LeavesOutWhatWouldRunIntoTheLastDrawn) {
    struct Case {
        std::vector<std::pair<int, int>> labels;
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {{{0, 40}, {50, 90}, {100, 140}}, {true, true, true}},   // room for all
        {{{0, 40}, {42, 82}, {84, 124}}, {true, false, true}},   // every other one
        {{{0, 40}, {30, 70}, {60, 100}}, {true, false, true}},   // overlapping
        {{{100, 140}, {58, 98}, {10, 50}}, {true, false, true}}, // a reversed axis
        {{{0, 40}, {44, 84}}, {true, false}},                    // under the gap of 5
        {{{0, 40}, {45, 85}}, {true, true}},                     // at the gap
    };
    for (const Case& c : cases) {
        CLabelSpacing spacing(5);
        std::vector<bool> drawn;
        for (const auto& [a, b] : c.labels) {
            drawn.push_back(spacing.Take(a, b));
        }
        EXPECT_EQ(drawn, c.drawn) << c.labels.front().first << ".." << c.labels.back().second;
    }
}
