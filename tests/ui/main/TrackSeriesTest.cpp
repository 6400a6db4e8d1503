// SPDX-License-Identifier: GPL-3.0-or-later
// The six plane series as views of the one track store: trimming, clearing, loading and
// drawing while the shown plane changes.

#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "platform/chart/LineReduction.h"
#include "storage/TrackFile.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The length at which the tests expect TrimTrack to drop the older half of the track, leaving
// 3600000 points.
constexpr std::size_t kTrimAt = 7200000;

// Points go straight into the dialog's store, without a link or a run; the tests then compare what
// the plane series report with that store.
class TrackSeries : public ::testing::Test {
protected:
    void SetUp() override { dlg = MakeStartedDialog(); }

    // The handler is called directly after the index is set, so the plane has been switched when
    // this returns.
    void SelectPlane(int plane) {
        dlg->PlaneCombo()->setCurrentIndex(plane);
        dlg->OnSelchangePlane();
    }
    // Point i lies at (i, -2i, i % 1000): every plane's pair tells which point it is.
    void Append(std::size_t from, std::size_t to) {
        // Redrawing is off during the loop, since a test may add millions of points; the range is
        // from up to but not including to, so calls can be chained without a gap or a repeat.
        dlg->Chart().EnableRedraw(false);
        for (std::size_t i = from; i < to; ++i) {
            const double x = double(i), y = -2.0 * double(i), z = double(i % 1000);
            dlg->Track().Add(tagTrackItem{std::uint32_t(i), x, y, z});
        }
        dlg->Chart().EnableRedraw(true);
    }
    // Every plane's series shows the store's points in its two coordinates, with its extents.
    void ExpectSeriesFollowTheStore() {
        // Needs at least one point: with an empty track GetSize() - 1 would wrap round to a huge
        // index.
        const CTrack& track = dlg->Track();
        for (int plane = 0; plane < PLANE_COUNT; ++plane) {
            SCOPED_TRACE(kPlaneNames[plane]);
            const CChartLineSerie* serie = dlg->PlaneSeries()[std::size_t(plane)];
            ASSERT_EQ(serie->GetPointsCount(), track.GetSize());
            int h = 0, v = 1;
            PlaneCoordinates(plane, h, v);
            // Pointers to members let the two coordinate numbers from PlaneCoordinates pick the
            // fields, so one loop serves all planes.
            const double tagTrackItem::*members[3] = {&tagTrackItem::dX, &tagTrackItem::dY,
                                                      &tagTrackItem::dZ};
            // First, middle and last point are enough to show a shifted or stale view, without
            // walking millions of points for each plane.
            for (std::size_t i : {std::size_t(0), track.GetSize() / 2, track.GetSize() - 1}) {
                EXPECT_EQ(serie->GetPoint(i).X, track[i].*members[h]) << i;
                EXPECT_EQ(serie->GetPoint(i).Y, track[i].*members[v]) << i;
            }
            double lo = 0, hi = 0;
            const bool shown = plane == dlg->StateFields().nPlane;
            // Only the series of the shown plane has an extent; the others must answer false. The
            // expected one is recomputed from the whole store, so limits left over from trimmed
            // points would be noticed.
            ASSERT_EQ(serie->GetHorzExtent(lo, hi), shown);
            if (shown) {
                double expectLo = track[0].*members[h], expectHi = expectLo;
                track.ForEach([&](const tagTrackItem& item) {
                    expectLo = std::min(expectLo, item.*members[h]);
                    expectHi = std::max(expectHi, item.*members[h]);
                });
                EXPECT_EQ(lo, expectLo);
                EXPECT_EQ(hi, expectHi);
            }
        }
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
};

} // namespace

TEST_F(TrackSeries, TrimmingWithThePlaneSwitchedBetweenAppendsThenEveryPlaneRedraws) {
    // The plane changes between the batches, so each of the three series shown in turn sees only
    // part of the appending while it is visible.
    Append(0, 1000);
    SelectPlane(PLANE_YZ);
    Append(1000, kTrimAt / 2);
    SelectPlane(PLANE_ZX);
    Append(kTrimAt / 2, kTrimAt);
    dlg->TrimTrack();
    ASSERT_EQ(dlg->Track().GetSize(), kTrimAt / 2);
    // The first point left carries index kTrimAt / 2, so it is the oldest half that went.
    EXPECT_EQ(dlg->Track()[0].dwIndex, kTrimAt / 2);
    ExpectSeriesFollowTheStore();

    // Every plane draws the marker on the newest point it visits (every k-th of a long track).
    const std::size_t count = dlg->Track().GetSize();
    const std::size_t step = ReductionStep(count);
    // Integer division rounds down to a multiple of the step: with 10 points and a step of 4, 9 /
    // 4 * 4 is point 8, not 9.
    const tagTrackItem& newest = dlg->Track()[(count - 1) / step * step];
    const double coordinates[3] = {newest.dX, newest.dY, newest.dZ};
    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
        SCOPED_TRACE(kPlaneNames[plane]);
        SelectPlane(plane);
        int h = 0, v = 1;
        PlaneCoordinates(plane, h, v);
        const QImage& image = dlg->Chart().OffscreenImage();
        const QPoint head(dlg->AxisBottom()->ValueToPixel(coordinates[h]),
                          dlg->AxisLeft()->ValueToPixel(coordinates[v]));
        ASSERT_TRUE(image.rect().contains(head));
        // The alpha byte is forced to FF so that only the colour is compared.
        EXPECT_EQ(image.pixel(head) | 0xFF000000u, 0xFFFFFF00u) << "yellow head marker";
    }
}

TEST_F(TrackSeries, ClearingWhileAnotherPlaneIsShown) {
    Append(0, 5000);
    // The XY plane was shown while the points arrived; the clear comes while it is hidden, and it
    // must not bring its old extent back when selected again.
    SelectPlane(PLANE_XZ);
    dlg->ClearTrack();
    SelectPlane(PLANE_XY);
    for (const CChartLineSerie* serie : dlg->PlaneSeries()) {
        EXPECT_EQ(serie->GetPointsCount(), 0u);
    }
    double lo = 0, hi = 0;
    EXPECT_FALSE(dlg->PlaneSeries()[PLANE_XY]->GetHorzExtent(lo, hi));
    Append(0, 3); // a new track frames on its own points, not the old ones
    dlg->UpdateAxisRange(false);
    ExpectSeriesFollowTheStore();
    // The new points reach only x = 2, while the cleared track went to 4999, so old limits would
    // push the axis far beyond 10.
    EXPECT_LT(dlg->AxisBottom()->GetMax(), 10.0);
}

TEST_F(TrackSeries, AnImportOfMoreThanTheTrimmingPointIsKeptWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.data"));
    {
        // The inner scope frees this copy of more than seven million points before the import
        // builds its own.
        tagTrackFile file;
        for (std::size_t i = 0; i < kTrimAt + 10; ++i) {
            file.track.Add(
                tagTrackItem{std::uint32_t(i), double(i), -2.0 * double(i), double(i % 1000)});
        }
        tagStorageFault error;
        ASSERT_TRUE(SaveTrackFile(path, file, error)) << error.Describe().toStdString();
    }
    prompts.openName = path;
    dlg->OnBnClickedImport();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], QStringLiteral("Data import successful"));
    // Trimming belongs to TrimTrack; an import must not cut the ten points beyond the limit, nor
    // half the track.
    EXPECT_EQ(dlg->Track().GetSize(), kTrimAt + 10);
    ExpectSeriesFollowTheStore();
}

TEST_F(TrackSeries, AStateFileLoadsEveryPointAcrossBlocksWithItsExtents) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Track.data"));
    // Two full blocks of the store and part of a third, so both block borders and an incomplete
    // end are loaded.
    const std::size_t count = 2 * CTrackStore::GetGrowBy() + 1025; // ends inside a batch
    Append(0, count);
    ASSERT_EQ(dlg->SaveState(path), 1);

    auto loaded = MakeStartedDialog();
    // The helpers work on dlg, so the new dialog takes its place; the one that saved lives on in
    // loaded until the test ends.
    std::swap(dlg, loaded);
    // A plane other than the saved one, so that the check below fails if the file's plane is not
    // taken over.
    SelectPlane(PLANE_YZ);
    ASSERT_EQ(dlg->LoadState(path), 1);
    dlg->ApplyPlane(); // as at start-up: the plane comes from the file
    EXPECT_EQ(dlg->StateFields().nPlane, PLANE_XY);
    const CTrack& track = dlg->Track();
    ASSERT_EQ(track.GetSize(), count);
    // Mismatches are counted and checked once, since a check for each point could print millions
    // of failures. Exact comparison is right because whole numbers of this size have exact
    // doubles.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const tagTrackItem& p = track[i];
        wrong += p.dwIndex != i || p.dX != double(i) || p.dY != -2.0 * double(i) ||
                 p.dZ != double(i % 1000);
    }
    EXPECT_EQ(wrong, 0u);
    ExpectSeriesFollowTheStore();
}
