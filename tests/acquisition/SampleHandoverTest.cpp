// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/SampleHandover.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

const std::vector<EnumGCMDataType> kTypes{GCM_INT, GCM_DINT, GCM_REAL};

void Receive(CSampleHandover& h, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = first; i < first + count; ++i) {
        h.ReceiveBuffer()->arrVals.push_back(tagOscilloVal{i, {i, i, i}});
    }
}

// The consumer's side: takes the ready buffer, appends its indexes, releases it.
bool Consume(CSampleHandover& h, std::vector<std::uint32_t>& seen) {
    tagOscilloData* ready = h.ReadyBuffer();
    if (!ready) {
        return false;
    }
    EXPECT_EQ(ready->arrTypes, kTypes);
    for (const tagOscilloVal& v : ready->arrVals) {
        seen.push_back(v.dwIndex);
    }
    h.Release();
    return true;
}

// What the dialog does once the worker has ended.
void ConsumeRest(CSampleHandover& h, std::vector<std::uint32_t>& seen) {
    while (h.HandOverRest()) {
        ASSERT_TRUE(Consume(h, seen));
    }
}

void ExpectInOrder(const std::vector<std::uint32_t>& seen, std::uint32_t count) {
    ASSERT_EQ(seen.size(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(seen[i], i);
    }
}

TEST(SampleHandover, NothingIsHandedOverWithoutSamplesOrWhileTheConsumerHoldsABuffer) {
    CSampleHandover h;
    h.Restart(kTypes);
    EXPECT_FALSE(h.HandOver()); // nothing received yet
    EXPECT_EQ(h.ReadyBuffer(), nullptr);
    Receive(h, 0, 3);
    ASSERT_TRUE(h.HandOver());
    Receive(h, 3, 2);
    EXPECT_FALSE(h.HandOver()); // the consumer has not released the first buffer
    Receive(h, 5, 2);           // the worker keeps appending to the same buffer
    std::vector<std::uint32_t> seen;
    ASSERT_TRUE(Consume(h, seen));
    ASSERT_TRUE(h.HandOver());
    ASSERT_TRUE(Consume(h, seen));
    ExpectInOrder(seen, 7);
}

TEST(SampleHandover, RestartEmptiesBothBuffersAndTakesTheNewTypes) {
    CSampleHandover h;
    h.Restart({GCM_BOOL});
    Receive(h, 0, 2);
    ASSERT_TRUE(h.HandOver());
    Receive(h, 2, 2);
    h.Restart(kTypes);
    EXPECT_EQ(h.ReadyBuffer(), nullptr);
    EXPECT_TRUE(h.ReceiveBuffer()->arrVals.empty());
    EXPECT_EQ(h.ReceiveBuffer()->arrTypes, kTypes);
    EXPECT_FALSE(h.HandOverRest());
}

// A stop arrives while the consumer still holds a buffer and the worker has received more:
// both reach the consumer, in order, and nothing stays behind.
TEST(SampleHandover, StopWithSamplesPendingLosesNothing) {
    CSampleHandover h;
    h.Restart(kTypes);
    Receive(h, 0, 4);
    ASSERT_TRUE(h.HandOver());
    Receive(h, 4, 5); // not handed over: the consumer is busy
    std::vector<std::uint32_t> seen;
    ConsumeRest(h, seen);
    ExpectInOrder(seen, 9);
    EXPECT_TRUE(h.ReceiveBuffer()->arrVals.empty());
}

// A call that received samples in its first polls and then failed leaves them in the receive
// buffer without a handover; they are decoded when the run ends.
TEST(SampleHandover, FailureAfterPartialSamplesKeepsThem) {
    CSampleHandover h;
    h.Restart(kTypes);
    Receive(h, 0, 3);
    std::vector<std::uint32_t> seen;
    ConsumeRest(h, seen);
    ExpectInOrder(seen, 3);
}

// The worker hands over as fast as it can while the consumer is slow: every sample arrives
// exactly once and in order, and the buffers grow instead of samples being dropped.
TEST(SampleHandover, SlowConsumerAcrossThreadsLosesNothing) {
    constexpr std::uint32_t kTotal = 20000;
    CSampleHandover h;
    h.Restart(kTypes);
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        for (std::uint32_t i = 0; i < kTotal; i += 10) {
            Receive(h, i, 10);
            h.HandOver();
        }
        ended.store(true, std::memory_order_release);
    });
    std::vector<std::uint32_t> seen;
    std::size_t buffers = 0;
    while (!ended.load(std::memory_order_acquire)) {
        if (Consume(h, seen)) {
            ++buffers;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    worker.join();
    ConsumeRest(h, seen);
    ExpectInOrder(seen, kTotal);
    EXPECT_LT(buffers, kTotal / 10); // several polls went into one buffer
}

} // namespace
