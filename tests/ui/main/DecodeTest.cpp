// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DialogFixture.h"
#include "common/ScriptedPrompts.h"
#include "ui/main/KestraceDlg.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks how the dialog turns a handed-over buffer of raw samples into track records and chart
// points. Each test pushes samples into the receive buffer, hands it over as the worker would and
// lets the dialog decode it, then looks at the track and the series. The buffer pointer may change
// at a restart or a handover, so both fetch it again before the test goes on.
class Decoding : public ::testing::Test {
protected:
    void SetUp() override {
        dlg = MakeStartedDialog();
        Restart({GCM_INT, GCM_INT, GCM_INT});
    }
    void Restart(const std::vector<EnumGCMDataType>& types) {
        dlg->Handover().Restart(types);
        buffer = dlg->Handover().ReceiveBuffer();
    }
    // The worker's handover, then the dialog's decoding of the handed-over buffer.
    void HandOver() {
        ASSERT_TRUE(dlg->Handover().HandOver());
        dlg->DecodeReadyBuffer();
        EXPECT_EQ(dlg->Handover().ReadyBuffer(), nullptr); // released to the worker
        buffer = dlg->Handover().ReceiveBuffer();
    }
    void Fill(std::size_t count) {
        dlg->Chart().EnableRedraw(false);
        for (std::size_t i = 0; i < count; ++i) {
            const double v = double(i);
            dlg->Track().Add(tagTrackItem{std::uint32_t(i), v, -v, v * 2});
        }
        dlg->Chart().EnableRedraw(true);
    }
    // Needs a count of at least 1: with 0, count - 1 would wrap and index far outside the track.
    void ExpectAligned(std::size_t count, std::uint32_t firstIndex) {
        ASSERT_EQ(dlg->Track().GetSize(), count);
        EXPECT_EQ(dlg->Track()[0].dwIndex, firstIndex);
        for (CChartLineSerie* serie : dlg->PlaneSeries()) {
            ASSERT_EQ(serie->GetPointsCount(), count);
        }
        // Point i of series 1 (X, Z) comes from record i.
        for (std::size_t i : {std::size_t(0), count / 2, count - 1}) {
            EXPECT_EQ(dlg->PlaneSeries()[1]->GetPoint(i).X, dlg->Track()[i].dX);
            EXPECT_EQ(dlg->PlaneSeries()[1]->GetPoint(i).Y, dlg->Track()[i].dZ);
        }
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
    tagOscilloData* buffer = nullptr;
};

TEST_F(Decoding, FiveSamplesFiveRecordsOneRepaint) {
    for (std::uint32_t i = 0; i < 5; ++i) {
        // 0xFFFFFF85 is -123 in two's complement, whether 16 or 32 bits of it are read.
        buffer->arrVals.push_back(tagOscilloVal{i + 40, {i, 0xFFFFFF85u, 7}});
    }
    const int repaints = dlg->Chart().RepaintCount();
    // HandOver() replaces the buffer pointer, so the old one is kept to see that decoding emptied
    // it.
    tagOscilloData* decoded = buffer;
    HandOver();
    EXPECT_EQ(dlg->Chart().RepaintCount(), repaints + 1);
    ExpectAligned(5, 40);
    EXPECT_EQ(dlg->Track()[4].dY, -123.0);
    EXPECT_TRUE(decoded->arrVals.empty());
    EXPECT_EQ(decoded->arrTypes.size(), 3u); // kept for the next handover
}

TEST_F(Decoding, TypesAndShortSamples) {
    Restart({GCM_REAL, GCM_WORD, GCM_INT});
    // The first value holds the bits of the float nearest pi; the other two share one bit pattern,
    // which reads as 4294967296 - 123 unsigned and as -123 signed.
    buffer->arrVals.push_back(tagOscilloVal{1, {0x40490FDBu, 0xFFFFFF85u, 0xFFFFFF85u}});
    buffer->arrVals.push_back(tagOscilloVal{2, {1, 2}}); // too short: skipped
    HandOver();
    ASSERT_EQ(dlg->Track().GetSize(), 1u);
    EXPECT_EQ(dlg->Track()[0].dX, 3.1415927410125732);
    EXPECT_EQ(dlg->Track()[0].dY, 4294967173.0);
    EXPECT_EQ(dlg->Track()[0].dZ, -123.0);
}

TEST_F(Decoding, BufferWithoutThreeTypesIsReleasedWithoutDrawing) {
    Restart({GCM_INT});
    buffer->arrVals.push_back(tagOscilloVal{1, {1}});
    const int repaints = dlg->Chart().RepaintCount();
    HandOver();
    EXPECT_EQ(dlg->Chart().RepaintCount(), repaints);
    EXPECT_EQ(dlg->Track().GetSize(), 0u);
}

TEST_F(Decoding, TrimmingBoundaries) {
    Fill(7199996);
    for (std::uint32_t i = 0; i < 3; ++i) {
        buffer->arrVals.push_back(tagOscilloVal{7199996 + i, {1, 2, 3}});
    }
    HandOver();
    ExpectAligned(7199999, 0); // below the trigger: nothing dropped

    dlg->ClearTrack();
    // 7199998 + 3 = 7200001 records cross the trigger; the oldest 3600000 go, which leaves
    // 3600001.
    Fill(7199998);
    for (std::uint32_t i = 0; i < 3; ++i) {
        buffer->arrVals.push_back(tagOscilloVal{7199998 + i, {1, 2, 3}});
    }
    HandOver();
    ExpectAligned(3600001, 3600000); // the newest 3,600,001 in order
    EXPECT_EQ(dlg->Track()[3600000].dwIndex, 7200000u);
    double lo = 0, hi = 0;
    ASSERT_TRUE(dlg->PlaneSeries()[PLANE_XY]->GetHorzExtent(lo, hi));
    // The remaining filled records start at X = 3600000, so the minimum of 1 comes from the new
    // samples; the dropped record 0 had X = 0.
    EXPECT_EQ(lo, 1.0); // extents recomputed from what is left
}

} // namespace
