// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/view3d/View3DDlg.h"
#include "display/AxisRangeFraming.h"
#include "lib/support/ColorRefQt.h"
#include "ui/common/ColorBar.h"
#include "ui/resources/Language.h"
#include "ui/view3d/View3DCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The simulator's flower rising as a helix: five passes up.
void AddFlower(CTrack& track, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t i = from; i < to; ++i) {
        const double a = 2 * kPi * i / 800.0;
        const double r = 8000 * (0.6 + 0.4 * std::cos(5 * a));
        track.Add({i, r * std::cos(a), r * std::sin(a), 8000 * (0.2 * (i / 800.0) - 0.5)});
    }
}

class View3DWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiLanguage(LANGID_ENGLISH);
        track.BeginRun(10.0);
        AddFlower(track, 0, 4000);
        dlg = std::make_unique<CView3DDlg>([this] {
            tagView3DSource s;
            s.pTrack = &track;
            s.crTrack = MakeColorRef(255, 128, 0);
            s.strNames[0] = QStringLiteral("X D0:INT");
            s.strNames[1] = QStringLiteral("Y D1:INT");
            s.strNames[2] = QStringLiteral("Z D2:INT");
            return s;
        });
        dlg->resize(900, 720);
        dlg->show();
        QApplication::processEvents();
    }

    CTrack track;
    std::unique_ptr<CView3DDlg> dlg;
};

} // namespace

// Seen from +Z the view is framed as the main chart frames the XY plane with equal scale at
// the same plot size, so that the two show the same picture of the path.
TEST_F(View3DWindow, FromPlusZFramedAsTheXYPlaneWithEqualScale) {
    dlg->ShowFace(CView3DCamera::FACE_POS_Z);
    const CView3DCanvas& canvas = dlg->Canvas();
    const QRect plot = canvas.PlotFor(canvas.size());
    double x0, x1, y0, y1;
    track.GetExtent(0, x0, x1);
    track.GetExtent(1, y0, y1);
    const tagAxisFrame f = FrameExtents(x0, x1, y0, y1, true, plot.width(), plot.height());
    EXPECT_EQ(canvas.Camera().HMin(), f.hmin);
    EXPECT_EQ(canvas.Camera().HMax(), f.hmax);
    EXPECT_EQ(canvas.Camera().VMin(), f.vmin);
    EXPECT_EQ(canvas.Camera().VMax(), f.vmax);
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    dlg->ResetView();
    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/view3d.png"));
}

// It follows the track as points arrive, framing again unless the view was moved by hand;
// the colour scale shows when the path is coloured.
TEST_F(View3DWindow, FollowsTheTrackAndColoursItsPath) {
    const double before = dlg->Canvas().Camera().VMax();
    const int paints = dlg->Canvas().PaintCount();
    AddFlower(track, 4000, 8000); // up to the top
    QTRY_VERIFY_WITH_TIMEOUT(dlg->Canvas().Camera().VMax() > before, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(dlg->Canvas().PaintCount() > paints, 1000);

    dlg->Canvas().Camera().Turn(0.3, 0.1); // as a drag does, then marked as by hand
    dlg->Canvas().Camera().Zoom(0.5);
    const double zoomed = dlg->Canvas().Camera().HMax() - dlg->Canvas().Camera().HMin();
    dlg->ShowFace(CView3DCamera::FACE_ISO);
    EXPECT_GT(dlg->Canvas().Camera().HMax() - dlg->Canvas().Camera().HMin(), zoomed);

    const CColorBar* bar = &dlg->ColorScale();
    EXPECT_FALSE(bar->isVisible());
    for (auto coloring :
         {EnumView3DColoring::Speed, EnumView3DColoring::Age, EnumView3DColoring::Index}) {
        dlg->SetColoring(coloring);
        dlg->Canvas().repaint();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(dlg->Canvas().LastPath().bScale);
        EXPECT_LT(dlg->Canvas().LastPath().dLow, dlg->Canvas().LastPath().dHigh);
    }
    dlg->SetColoring(EnumView3DColoring::Track);
    dlg->Canvas().repaint();
    EXPECT_FALSE(bar->isVisible());

    track.RemoveAll();
    QTRY_COMPARE_WITH_TIMEOUT(dlg->StatusText(), QStringLiteral("No track to show yet."), 1000);
}

// Save Picture writes a PNG of the size asked and an SVG that reads back; a folder that
// cannot be written is refused with the reason.
TEST_F(View3DWindow, PictureSavesAsPngAndSvg) {
    QTemporaryDir dir;
    QString error;
    dlg->SetProjection(CView3DDlg::PROJECTION_PERSPECTIVE);
    dlg->SetColoring(EnumView3DColoring::Speed);
    ASSERT_TRUE(dlg->SavePicture(dir.filePath(QStringLiteral("a.png")), QSize(1280, 800), error))
        << error.toStdString();
    const QImage png(dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(png.size(), QSize(1280, 800));
    png.save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/view3d_picture.png"));
    ASSERT_TRUE(dlg->SavePicture(dir.filePath(QStringLiteral("a.svg")), QSize(), error))
        << error.toStdString();
    QSvgRenderer svg(dir.filePath(QStringLiteral("a.svg")));
    EXPECT_TRUE(svg.isValid());
    // Its title block, as the analysis window's pictures have one: the view, the channels,
    // the projection and the colouring.
    QFile text(dir.filePath(QStringLiteral("a.svg")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(text.readAll());
    for (const char* said : {"3D View", "Channels", "Perspective", "Speed"}) {
        EXPECT_TRUE(content.contains(QLatin1String(said))) << said;
    }
    EXPECT_FALSE(dlg->SavePicture(dir.filePath(QStringLiteral("none/b.png")), QSize(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("The call create failed: "))) << error.toStdString();
}
