// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ChartCustomAxisX.h"
#include "display/View3DPainter.h"
#include "lib/support/ColorRef.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/chart/ChartLineSerie.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr QRgb kRed = 0xFFC80000u;

// A flower in X and Y with Z moving, long enough that only every other point is visited.
CTrackStore Flower(std::size_t n) {
    CTrackStore track;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * double(i) / 20000.0;
        const double r = 800 * (0.6 + 0.4 * std::cos(5 * a));
        track.Add({std::uint32_t(i), r * std::cos(a) + 37.3, r * std::sin(a) - 12.9,
                   200 * std::sin(2 * a)});
    }
    return track;
}

tagBox3 BoxOf(const CTrackStore& track) {
    tagBox3 box{{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
    track.ForEach([&](const tagTrackItem& p) {
        box.lo = {std::min(box.lo.x, p.dX), std::min(box.lo.y, p.dY), std::min(box.lo.z, p.dZ)};
        box.hi = {std::max(box.hi.x, p.dX), std::max(box.hi.y, p.dY), std::max(box.hi.z, p.dZ)};
    });
    return box;
}

// The path alone drawn through the camera into a white picture of `size`.
QImage Picture(const CTrackStore& track, const CView3DCamera& camera, const QRect& plot,
               const AxisPixelMap& h, const AxisPixelMap& v, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    CRunStarts runs;
    tagView3DPath path;
    tagView3DStyle style;
    style.color = kRed;
    ProjectTrack3D(track, runs.Update(track, 0), camera, h, v, style, path);
    QPainter painter(&image);
    DrawPath3D(painter, plot, path, style);
    return image;
}

QRect DrawnBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kRed) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The texts a painter draws, each with its box, and nothing else.
class CTextRecorder : public QPaintDevice {
public:
    struct Text {
        QString text;
        QRectF box;
    };
    explicit CTextRecorder(QSize size) : m_engine(this), m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<Text> texts;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(CTextRecorder* owner) : m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QFontMetricsF fm(item.font());
            const QPointF at = painter()->transform().map(p);
            m_owner->texts.push_back(
                {item.text(), QRectF(at.x(), at.y() - fm.ascent(), item.width(), fm.height())});
        }
        Type type() const override { return User; }

    private:
        CTextRecorder* m_owner;
    };
    mutable Engine m_engine;
    QSize m_size;
};

} // namespace

// A channel's name is never drawn over a value: seen from every side, above the corner and
// turned, in pictures large and small, the names' boxes meet no value's box.
TEST(View3D, NamesClearOfTheValues) {
    const CTrackStore track = Flower(2000);
    const QString names[3] = {QStringLiteral("X D0:INT"), QStringLiteral("Y D1:INT"),
                              QStringLiteral("Z D2:INT")};
    const auto isName = [&](const QString& t) {
        return t == names[0] || t == names[1] || t == names[2];
    };
    int pictures = 0;
    for (const QSize size : {QSize(900, 640), QSize(420, 300), QSize(300, 220)}) {
        for (int face = CView3DCamera::FACE_POS_X; face <= CView3DCamera::FACE_ISO; ++face) {
            for (const double yaw : {0.0, 0.4, 1.1}) {
                CView3DCamera camera;
                camera.SetFace(CView3DCamera::EnumFace(face));
                camera.Turn(yaw, yaw / 2);
                const QRect plot(QPoint(0, 0), size);
                camera.Frame(BoxOf(track), plot.width(), plot.height());
                CTextRecorder device(size);
                {
                    QPainter painter(&device);
                    DrawBox3D(painter, plot, camera,
                              PlotPixelMap(camera.HMin(), camera.HMax(), plot, true),
                              PlotPixelMap(camera.VMin(), camera.VMax(), plot, false), BoxOf(track),
                              names);
                }
                for (const auto& name : device.texts) {
                    if (!isName(name.text)) {
                        continue;
                    }
                    for (const auto& value : device.texts) {
                        if (&value != &name) {
                            EXPECT_FALSE(name.box.intersects(value.box))
                                << name.text.toStdString() << " over " << value.text.toStdString()
                                << " face " << face << " yaw " << yaw << " " << size.width();
                        }
                    }
                }
                ++pictures;
            }
        }
    }
    EXPECT_EQ(pictures, 3 * 7 * 3);
}

// Looking from +Z the view draws the pixels the chart's XY plane draws for the same track at
// the same size and range (the chart's head marker off: the view has none), and from +X, -Y
// those of the YZ and XZ planes.
TEST(View3D, EachFaceDrawsThePixelsOfItsPlaneInTheChart) {
    // With values that are not numbers in each channel, which break the line in both (the view
    // breaks at any of the three, so the chart's point is made to have no place too).
    CTrackStore track;
    Flower(120000).ForEach([&](const tagTrackItem& p) {
        tagTrackItem q = p;
        const std::size_t i = track.GetSize();
        q.dX = i == 5000 || i == 70001 ? std::nan("") : q.dX;
        q.dY = i == 30000 ? HUGE_VAL : q.dY;
        q.dZ = i == 90000 || i == 90002 ? -HUGE_VAL : q.dZ;
        track.Add(q);
    });
    struct Case {
        CView3DCamera::EnumFace face;
        std::function<void(const tagTrackItem&, double&, double&)> plane;
    };
    const Case cases[] = {
        {CView3DCamera::FACE_POS_Z,
         [](const tagTrackItem& p, double& h, double& v) { h = p.dX, v = p.dY; }},
        {CView3DCamera::FACE_POS_X,
         [](const tagTrackItem& p, double& h, double& v) { h = p.dY, v = p.dZ; }},
        {CView3DCamera::FACE_NEG_Y,
         [](const tagTrackItem& p, double& h, double& v) { h = p.dX, v = p.dZ; }},
    };
    for (const Case& c : cases) {
        CChartCtrl chart;
        chart.resize(900, 600);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
        CChartLineSerie* serie = chart.AddLineSeries();
        serie->SetLineWidth(2);
        serie->SetLineColor(MakeColorRef(qRed(kRed), qGreen(kRed), qBlue(kRed)));
        serie->ShowHeadMarker(false);
        track.ForEach([&](const tagTrackItem& p) {
            double h = 0, v = 0;
            c.plane(p, h, v);
            const bool placed = std::isfinite(p.dX) && std::isfinite(p.dY) && std::isfinite(p.dZ);
            serie->AppendPoint(placed ? h : std::nan(""), v);
        });
        // A range that cuts the path at the plot's edges.
        chart.GetBottomAxis()->SetRange(-700, 950);
        chart.GetLeftAxis()->SetRange(-650, 700);
        chart.Redraw();
        const QImage expected = chart.OffscreenImage();
        const QRect plot = chart.PlottingRectFor(chart.size());

        CView3DCamera camera;
        camera.SetFace(c.face);
        const QImage drawn = Picture(track, camera, plot, chart.GetBottomAxis()->PixelMap(),
                                     chart.GetLeftAxis()->PixelMap(), chart.size());
        int differ = 0, red = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                red += drawn.pixel(x, y) == kRed;
                differ += (expected.pixel(x, y) == kRed) != (drawn.pixel(x, y) == kRed);
            }
        }
        EXPECT_GT(red, 5000) << "face " << c.face;
        EXPECT_EQ(differ, 0) << "face " << c.face;
    }
}

// The faces and quarter turns put the channels where they belong on the screen.
TEST(View3D, FacesAndQuarterTurnsMapTheChannels) {
    struct Case {
        CView3DCamera::EnumFace face;
        double yaw, pitch;
        double h[3], v[3]; // screen h and v as weights of x, y, z
    };
    const double q = kPi / 2;
    const Case cases[] = {
        {CView3DCamera::FACE_POS_Z, 0, 0, {1, 0, 0}, {0, 1, 0}},
        {CView3DCamera::FACE_NEG_Z, 0, 0, {1, 0, 0}, {0, -1, 0}},
        {CView3DCamera::FACE_POS_X, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {CView3DCamera::FACE_NEG_X, 0, 0, {0, -1, 0}, {0, 0, 1}},
        {CView3DCamera::FACE_POS_Y, 0, 0, {-1, 0, 0}, {0, 0, 1}},
        {CView3DCamera::FACE_NEG_Y, 0, 0, {1, 0, 0}, {0, 0, 1}},
        // From the top, a quarter turn to the right brings the near side (+Z) to the right.
        {CView3DCamera::FACE_POS_Z, q, 0, {0, 0, 1}, {0, 1, 0}},
        {CView3DCamera::FACE_POS_Z, -q, 0, {0, 0, -1}, {0, 1, 0}},
        // And down: the near side goes down.
        {CView3DCamera::FACE_POS_Z, 0, q, {1, 0, 0}, {0, 0, -1}},
        // From the front (-Y), a quarter turn to the left shows the right side (+X).
        {CView3DCamera::FACE_NEG_Y, -q, 0, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        CView3DCamera camera;
        camera.SetFace(c.face);
        camera.Turn(c.yaw, c.pitch);
        for (int axis = 0; axis < 3; ++axis) {
            const double p[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0,
                                 axis == 2 ? 1.0 : 0.0};
            double h = 0, v = 0;
            camera.Project(p[0], p[1], p[2], h, v);
            EXPECT_NEAR(h, c.h[axis], 1e-12)
                << "face " << c.face << " turn " << c.yaw << "," << c.pitch << " axis " << axis;
            EXPECT_NEAR(v, c.v[axis], 1e-12)
                << "face " << c.face << " turn " << c.yaw << "," << c.pitch << " axis " << axis;
        }
    }
}

// A helix framed from each side fills the plot as its extents say: a circle from above and
// below, as wide as its diameter and as high as its rise from the four sides; the two runs
// are not joined.
TEST(View3D, AHelixFromEachSideAndItsRunsApart) {
    CTrackStore track;
    for (int i = 0; i < 6000; ++i) { // three turns of radius 100 rising 300
        const double a = 2 * kPi * i / 2000.0;
        track.Add({std::uint32_t(i), 100 * std::cos(a), 100 * std::sin(a), 300.0 * i / 6000});
    }
    const QSize size(600, 600);
    const QRect plot(0, 0, 600, 600);
    const auto framed = [&](CView3DCamera::EnumFace face, bool perspective) {
        CView3DCamera camera;
        camera.SetFace(face);
        camera.SetPerspective(perspective);
        camera.Frame(BoxOf(track), plot.width(), plot.height());
        return Picture(track, camera, plot, PlotPixelMap(camera.HMin(), camera.HMax(), plot, true),
                       PlotPixelMap(camera.VMin(), camera.VMax(), plot, false), size);
    };
    for (auto face : {CView3DCamera::FACE_POS_Z, CView3DCamera::FACE_NEG_Z}) {
        const QRect b = DrawnBounds(framed(face, false));
        // The frame leaves a margin of a twentieth on each side: 540 of 600 pixels.
        EXPECT_NEAR(b.width(), 542, 3) << face;
        EXPECT_NEAR(b.height(), 542, 3) << face;
    }
    for (auto face : {CView3DCamera::FACE_POS_X, CView3DCamera::FACE_NEG_X,
                      CView3DCamera::FACE_POS_Y, CView3DCamera::FACE_NEG_Y}) {
        const QRect b = DrawnBounds(framed(face, false));
        EXPECT_NEAR(b.height(), 542, 3) << face; // the rise of 300, the longer side
        EXPECT_NEAR(b.width(), 362, 3) << face;  // the diameter of 200 at the same scale
    }
    // In perspective the near end of the helix is larger than the far one, all in the plot.
    const QRect b = DrawnBounds(framed(CView3DCamera::FACE_POS_Z, true));
    EXPECT_LE(b.width(), 600);
    EXPECT_GT(b.width(), 300);

    // A second run far to the side: nothing drawn on the way to it.
    for (int i = 0; i < 100; ++i) {
        track.Add({std::uint32_t(i), 500 + 0.1 * i, 0, 0});
    }
    const QImage two = framed(CView3DCamera::FACE_POS_Z, false);
    const CView3DCamera top = [&] {
        CView3DCamera c;
        c.SetFace(CView3DCamera::FACE_POS_Z);
        c.Frame(BoxOf(track), 600, 600);
        return c;
    }();
    const AxisPixelMap h = PlotPixelMap(top.HMin(), top.HMax(), plot, true);
    const AxisPixelMap v = PlotPixelMap(top.VMin(), top.VMax(), plot, false);
    // The helix ends at (100, 0) at the top; the run begins at (500, 0).
    for (double x : {200.0, 300.0, 400.0}) {
        EXPECT_NE(two.pixel(h(x), v(0.0)), kRed) << x;
    }
    EXPECT_EQ(two.pixel(h(500.05), v(0.0)), kRed);
}

// Turning keeps the box's centre where it is on the screen; a zoom keeps the point it is
// made at; a pan moves the picture by the pixels asked.
TEST(View3D, TurnZoomAndPanKeepWhatTheyShould) {
    const CTrackStore track = Flower(20000);
    const tagBox3 box = BoxOf(track);
    const tagPoint3 c = box.Centre();
    const QRect plot(10, 10, 800, 500);
    CView3DCamera camera;
    camera.Frame(box, plot.width(), plot.height());
    const auto at = [&](double x, double y, double z) {
        double h = 0, v = 0;
        camera.Project(x, y, z, h, v);
        return QPoint(PlotPixelMap(camera.HMin(), camera.HMax(), plot, true)(h),
                      PlotPixelMap(camera.VMin(), camera.VMax(), plot, false)(v));
    };
    const QPoint centre = at(c.x, c.y, c.z);
    for (bool perspective : {false, true}) {
        camera.SetPerspective(perspective);
        camera.Turn(0.7, -0.3);
        camera.Turn(-0.2, 1.1);
        EXPECT_LE((at(c.x, c.y, c.z) - centre).manhattanLength(), 1) << perspective;
    }
    camera.SetPerspective(false);
    const QPoint corner = at(box.hi.x, box.hi.y, box.hi.z);
    const double fh = double(corner.x() - plot.left()) / plot.width();
    const double fv = double(plot.bottom() + 1 - corner.y()) / plot.height();
    camera.Zoom(0.5, fh, fv);
    EXPECT_LE((at(box.hi.x, box.hi.y, box.hi.z) - corner).manhattanLength(), 2);
    camera.Pan(30, -20, plot.width(), plot.height());
    const QPoint moved = at(box.hi.x, box.hi.y, box.hi.z);
    EXPECT_NEAR(moved.x() - corner.x(), 30, 2);
    EXPECT_NEAR(moved.y() - corner.y(), -20, 2);
}

// Run 1 at 10 ms a unit a sample, run 2 at 20 ms two units a sample: the same speed, when each
// run is timed by its own period; with a CSV run among them the sample is the unit.
TEST(View3D, SpeedColouringTimesEachRunByItsOwnPeriod) {
    CTrackStore track;
    CRunPeriods periods;
    for (const double ms : {10.0, 20.0}) {
        periods.Begin(track.GetSize(), ms);
        for (int i = 0; i < 50; ++i) {
            track.Add({std::uint32_t(i), ms / 10.0 * i, 0.0, 0.0});
        }
    }
    CView3DCamera camera;
    const QRect plot(0, 0, 400, 400);
    camera.Frame(BoxOf(track), plot.width(), plot.height());
    CRunStarts runs;
    tagView3DStyle style;
    style.eColoring = EnumView3DColoring::Speed;
    style.periods = periods;
    tagView3DPath path;
    ProjectTrack3D(track, runs.Update(track, 0), camera,
                   PlotPixelMap(camera.HMin(), camera.HMax(), plot, true),
                   PlotPixelMap(camera.VMin(), camera.VMax(), plot, false), style, path);
    ASSERT_TRUE(path.bScale);
    EXPECT_DOUBLE_EQ(path.dLow, 100.0);
    EXPECT_DOUBLE_EQ(path.dHigh, 100.0);

    style.periods = CRunPeriods();
    style.periods.Begin(0, 0.0);
    ProjectTrack3D(track, runs.Update(track, 0), camera,
                   PlotPixelMap(camera.HMin(), camera.HMax(), plot, true),
                   PlotPixelMap(camera.VMin(), camera.VMax(), plot, false), style, path);
    EXPECT_DOUBLE_EQ(path.dLow, 1.0);
    EXPECT_DOUBLE_EQ(path.dHigh, 2.0);
}
