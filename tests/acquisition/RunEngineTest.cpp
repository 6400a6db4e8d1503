// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/RunEngine.h"
#include "lib/communicater/LinkFixture.h"

namespace {

// Three channels because Decode gives no points for any other number.
tagOscilloSetting ThreeChannels() {
    tagOscilloSetting s;
    for (const char* name : {"D0", "D1", "D2"}) {
        s.arrElems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
    return s;
}

// A whole run: the granted period, polls decoded in order without a gap, the stop.
TEST_F(LinkTest, RunEngineRunsPollsDecodesAndStops) {
    // The simulator grants 24 although the run below asks for 20, so a granted period merely
    // copied from the request would be noticed.
    StartTcp({"--grant-period", "24"});
    tagOscilloSetting setting = ThreeChannels();
    CRunEngine engine;
    ASSERT_TRUE(engine.Begin(setting, 20, false))
        << kestrace::link::DescribeFault(engine.Fault().fault);
    // The granted 24 reads as 3 ms here, while Begin writes the raw 24 back into the setting.
    EXPECT_EQ(engine.GrantedPeriodMs(), 3u);
    EXPECT_EQ(setting.wActualPeriod, 24);
    EXPECT_EQ(engine.Types().size(), 3u);

    std::vector<tagTrackItem> points;
    // The limit of 40 polls ends the loop when too few samples arrive; the test then fails at the
    // count below instead of hanging.
    for (int poll = 0; poll < 40 && points.size() < 50; ++poll) {
        // A new buffer for each poll, so that the number decoded can be compared with that poll's
        // samples alone. Decode needs the types set.
        tagOscilloData data;
        data.arrTypes = engine.Types();
        ASSERT_TRUE(engine.Poll(data));
        EXPECT_EQ(CRunEngine::Decode(data, [&](const tagTrackItem& p) { points.push_back(p); }),
                  data.arrVals.size());
        engine.Pace();
    }
    // Checked first, since the loop below would pass on an empty list.
    ASSERT_GE(points.size(), 50u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        ASSERT_EQ(points[i].dwIndex, points[i - 1].dwIndex + 1) << i;
    }
    EXPECT_TRUE(engine.End(setting));
    EXPECT_EQ(setting.bRun, 0);
    EXPECT_EQ(engine.Fault().eStep, CRunEngine::EnumRunStep::None);
}

// A start the PLC refuses names its step and carries the PLC's status; a dead link, the poll.
TEST_F(LinkTest, RunEngineFaultsNameTheStep) {
    struct Case {
        const char* refuse;
        CRunEngine::EnumRunStep step;
    } const cases[] = {
        {"set", CRunEngine::EnumRunStep::SetChannels},
        {"run", CRunEngine::EnumRunStep::StartRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuse);
        StartTcp({"--refuse", c.refuse});
        tagOscilloSetting setting = ThreeChannels();
        CRunEngine engine;
        EXPECT_FALSE(engine.Begin(setting, 20, false));
        EXPECT_EQ(engine.Fault().eStep, c.step);
        // Any status from zero up will do; the PLC's exact code is not tested.
        EXPECT_GE(engine.Fault().fault.plcStatus, 0);
        // Each round ends with its simulator stopped and the communicater replaced, so the next
        // case does not start on this one's link.
        m_sim.Stop();
        CCommunicater::Destroy();
        CCommunicater::Instance();
    }

    // The start succeeds and the simulator stops afterwards, which makes the poll the first step
    // to meet the dead link.
    StartTcp();
    tagOscilloSetting setting = ThreeChannels();
    CRunEngine engine;
    ASSERT_TRUE(engine.Begin(setting, 20, false));
    m_sim.Stop();
    tagOscilloData data;
    data.arrTypes = engine.Types();
    EXPECT_FALSE(engine.Poll(data));
    EXPECT_EQ(engine.Fault().eStep, CRunEngine::EnumRunStep::Poll);
    EXPECT_NE(engine.Fault().fault.error, kestrace::link::LinkError::None);
}

// Samples that cannot be decoded are passed over; a buffer of other than three channels gives
// nothing.
TEST(RunEngineDecode, SkipsWhatCannotBeDecoded) {
    tagOscilloData data;
    data.arrTypes = {GCM_INT, GCM_INT, GCM_INT};
    // Sample 8 has two values for three channels and is skipped. Sample 9 holds 0xFFFFFFFF, which
    // reads as -1 for an INT, so it becomes points[1] and the count is 2.
    data.arrVals = {{7, {1, 2, 3}}, {8, {1, 2}}, {9, {0xFFFFFFFFu, 0, 5}}};
    std::vector<tagTrackItem> points;
    EXPECT_EQ(CRunEngine::Decode(data, [&](const tagTrackItem& p) { points.push_back(p); }), 2u);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].dwIndex, 9u);
    EXPECT_EQ(points[1].dX, -1.0);
    EXPECT_EQ(points[1].dZ, 5.0);
    // Two types are left while the samples stay, so even the complete ones give nothing.
    data.arrTypes.pop_back();
    EXPECT_EQ(CRunEngine::Decode(data, [](const tagTrackItem&) {}), 0u);
}

} // namespace
