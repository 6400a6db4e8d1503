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

class Decoding : public ::testing::Test {
protected:
    void SetUp() override {
        dlg = MakeStartedDialog();
        Restart({GCM_INT, GCM_INT, GCM_INT});
    }
    void Restart(const std::vector<EnumGCMDataType>& types) {
        dlg->m_handover.Restart(types);
        buffer = dlg->m_handover.ReceiveBuffer();
    }
    // The worker's handover, then the dialog's decoding of the handed-over buffer.
    void HandOver() {
        ASSERT_TRUE(dlg->m_handover.HandOver());
        dlg->DecodeReadyBuffer();
        EXPECT_EQ(dlg->m_handover.ReadyBuffer(), nullptr); // released to the worker
        buffer = dlg->m_handover.ReceiveBuffer();
    }
    void Fill(std::size_t count) {
        dlg->m_chartCtrl.EnableRedraw(false);
        for (std::size_t i = 0; i < count; ++i) {
            const double v = double(i);
            dlg->m_arrTrack.Add(tagTrackItem{std::uint32_t(i), v, -v, v * 2});
        }
        dlg->m_chartCtrl.EnableRedraw(true);
    }
    void ExpectAligned(std::size_t count, std::uint32_t firstIndex) {
        ASSERT_EQ(dlg->m_arrTrack.GetSize(), count);
        EXPECT_EQ(dlg->m_arrTrack[0].dwIndex, firstIndex);
        for (CChartLineSerie* serie : dlg->m_arrSeries) {
            ASSERT_EQ(serie->GetPointsCount(), count);
        }
        // Point i of series 1 (X, Z) comes from record i.
        for (std::size_t i : {std::size_t(0), count / 2, count - 1}) {
            EXPECT_EQ(dlg->m_arrSeries[1]->GetPoint(i).X, dlg->m_arrTrack[i].dX);
            EXPECT_EQ(dlg->m_arrSeries[1]->GetPoint(i).Y, dlg->m_arrTrack[i].dZ);
        }
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CKestraceDlg> dlg;
    tagOscilloData* buffer = nullptr;
};

TEST_F(Decoding, FiveSamplesFiveRecordsOneRepaint) {
    for (std::uint32_t i = 0; i < 5; ++i) {
        buffer->arrVals.push_back(tagOscilloVal{i + 40, {i, 0xFFFFFF85u, 7}});
    }
    const int repaints = dlg->m_chartCtrl.RepaintCount();
    tagOscilloData* decoded = buffer;
    HandOver();
    EXPECT_EQ(dlg->m_chartCtrl.RepaintCount(), repaints + 1);
    ExpectAligned(5, 40);
    EXPECT_EQ(dlg->m_arrTrack[4].dY, -123.0);
    EXPECT_TRUE(decoded->arrVals.empty());
    EXPECT_EQ(decoded->arrTypes.size(), 3u); // kept for the next handover
}

TEST_F(Decoding, TypesAndShortSamples) {
    Restart({GCM_REAL, GCM_WORD, GCM_INT});
    buffer->arrVals.push_back(tagOscilloVal{1, {0x40490FDBu, 0xFFFFFF85u, 0xFFFFFF85u}});
    buffer->arrVals.push_back(tagOscilloVal{2, {1, 2}}); // too short: skipped
    HandOver();
    ASSERT_EQ(dlg->m_arrTrack.GetSize(), 1u);
    EXPECT_EQ(dlg->m_arrTrack[0].dX, 3.1415927410125732);
    EXPECT_EQ(dlg->m_arrTrack[0].dY, 4294967173.0);
    EXPECT_EQ(dlg->m_arrTrack[0].dZ, -123.0);
}

TEST_F(Decoding, BufferWithoutThreeTypesIsReleasedWithoutDrawing) {
    Restart({GCM_INT});
    buffer->arrVals.push_back(tagOscilloVal{1, {1}});
    const int repaints = dlg->m_chartCtrl.RepaintCount();
    HandOver();
    EXPECT_EQ(dlg->m_chartCtrl.RepaintCount(), repaints);
    EXPECT_EQ(dlg->m_arrTrack.GetSize(), 0u);
}

TEST_F(Decoding, TrimmingBoundaries) {
    Fill(7199996);
    for (std::uint32_t i = 0; i < 3; ++i) {
        buffer->arrVals.push_back(tagOscilloVal{7199996 + i, {1, 2, 3}});
    }
    HandOver();
    ExpectAligned(7199999, 0); // below the trigger: nothing dropped

    dlg->ClearTrack();
    Fill(7199998);
    for (std::uint32_t i = 0; i < 3; ++i) {
        buffer->arrVals.push_back(tagOscilloVal{7199998 + i, {1, 2, 3}});
    }
    HandOver();
    ExpectAligned(3600001, 3600000); // the newest 3,600,001 in order
    EXPECT_EQ(dlg->m_arrTrack[3600000].dwIndex, 7200000u);
    double lo = 0, hi = 0;
    ASSERT_TRUE(dlg->m_arrSeries[PLANE_XY]->GetHorzExtent(lo, hi));
    EXPECT_EQ(lo, 1.0); // extents recomputed from what is left
}

} // namespace
