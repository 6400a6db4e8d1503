// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/Trigger.h"
#include "acquisition/TriggerSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Samples with X from a function of the index, Y and Z at 0, one index apart.
std::vector<tagTrackItem> Samples(std::size_t n, const std::function<double(std::size_t)>& x) {
    std::vector<tagTrackItem> out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back({std::uint32_t(i), x(i), 0.0, 0.0});
    }
    return out;
}

struct Result {
    std::vector<tagTrackItem> track;
    std::vector<tagTriggerCapture> captures;
    bool finished = false;
};

Result Capture(const tagTriggerSettings& settings, const std::vector<tagTrackItem>& samples,
               double period = 0.001) {
    CTrigger trigger(settings, period);
    Result r;
    for (const tagTrackItem& s : samples) {
        trigger.Feed(s, [&](const tagTrackItem& item) { r.track.push_back(item); });
    }
    r.captures = trigger.Captures();
    r.finished = trigger.Finished();
    return r;
}

tagTriggerSettings Single(tagTriggerCondition c, std::size_t pre, std::size_t post) {
    tagTriggerSettings s;
    s.eMode = TRIGGER_SINGLE;
    s.conditions = {c};
    s.nPre = pre;
    s.nPost = post;
    return s;
}

} // namespace

// A ramp through the level at a known index: the capture begins exactly the pre-trigger
// length before it, ends the post-trigger length after it, and is indexed from 0.
TEST(Trigger, ARampStartsTheCaptureThePreTriggerBeforeTheCrossing) {
    const auto ramp = Samples(1000, [](std::size_t i) { return double(i) - 500.0; });
    const Result r = Capture(Single({TRIGGER_X, TRIGGER_RISING, 0.0}, 100, 50), ramp);
    ASSERT_EQ(r.captures.size(), 1u);
    EXPECT_EQ(r.captures[0].dwTriggerIndex, 500u);
    EXPECT_EQ(r.captures[0].nPreKept, 100u);
    ASSERT_EQ(r.track.size(), 151u);
    EXPECT_EQ(r.track.front().dX, -100.0);
    EXPECT_EQ(r.track.front().dwIndex, 0u);
    EXPECT_EQ(r.track.back().dX, 50.0);
    EXPECT_EQ(r.track.back().dwIndex, 150u);
    EXPECT_TRUE(r.finished);
}

// Each kind against a signal that goes up, stays, and comes back down: where it fires.
TEST(Trigger, EachKindFiresWhereItShould) {
    // 0..99 up from 0 to 99, 100..199 at 99, 200..299 down to 0.
    const auto hill = Samples(300, [](std::size_t i) {
        return i < 100 ? double(i) : (i < 200 ? 99.0 : double(299 - i));
    });
    const struct {
        EnumTriggerKind kind;
        double level, high;
        std::uint32_t at;
    } cases[] = {
        {TRIGGER_RISING, 50, 0, 50}, {TRIGGER_FALLING, 50, 0, 249},  {TRIGGER_ABOVE, 50, 0, 51},
        {TRIGGER_BELOW, 50, 0, 0},   {TRIGGER_ENTERING, 40, 60, 40}, {TRIGGER_LEAVING, 40, 60, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const Result r = Capture(Single({TRIGGER_X, c.kind, c.level, c.high}, 0, 0), hill);
        ASSERT_EQ(r.captures.size(), 1u);
        EXPECT_EQ(r.captures[0].dwTriggerIndex, c.at);
    }
}

// Noise inside the hysteresis band crosses the level again and again but triggers once;
// without the band it triggers at every crossing.
TEST(Trigger, NoiseInsideTheHysteresisTriggersOnce) {
    const auto noisy = Samples(400, [](std::size_t i) {
        return i < 100 ? -10.0 : 0.4 * ((i % 2) ? 1.0 : -1.0); // then +-0.4 about 0
    });
    tagTriggerSettings s;
    s.eMode = TRIGGER_NORMAL;
    s.conditions = {{TRIGGER_X, TRIGGER_RISING, 0.0}};
    s.dHysteresis = 1.0;
    EXPECT_EQ(Capture(s, noisy).captures.size(), 1u);
    s.dHysteresis = 0.0;
    EXPECT_EQ(Capture(s, noisy).captures.size(), 150u); // every other sample from 101
}

// Normal mode: one capture, a run of its own, at every trigger; the holdoff keeps a trigger
// from counting within it; a count ends the run.
TEST(Trigger, NormalCapturesEachTriggerAsARunAndObeysTheHoldoff) {
    // A square wave of period 100: rising at 50, 150, 250, ...
    const auto wave = Samples(1000, [](std::size_t i) { return (i % 100) >= 50 ? 1.0 : -1.0; });
    tagTriggerSettings s;
    s.eMode = TRIGGER_NORMAL;
    s.conditions = {{TRIGGER_X, TRIGGER_RISING, 0.0}};
    s.nPre = 10;
    s.nPost = 20;
    Result r = Capture(s, wave);
    ASSERT_EQ(r.captures.size(), 10u);
    ASSERT_EQ(r.track.size(), 10u * 31u);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(r.captures[k].dwTriggerIndex, 50u + 100u * k);
        EXPECT_EQ(r.track[31 * k].dwIndex, 0u); // indexes restart: a run each
        EXPECT_EQ(r.track[31 * k + 10].dX, 1.0);
    }
    EXPECT_FALSE(r.finished);
    s.nHoldoff = 150; // the next edge within 150 samples does not count
    r = Capture(s, wave);
    ASSERT_EQ(r.captures.size(), 5u);
    EXPECT_EQ(r.captures[1].dwTriggerIndex, 250u);
    s.nHoldoff = 0;
    s.nMaxCaptures = 3;
    r = Capture(s, wave);
    EXPECT_EQ(r.captures.size(), 3u);
    EXPECT_TRUE(r.finished);
}

// AND and OR of two conditions, as a table of where they first fire.
TEST(Trigger, AndOrTables) {
    // X rises through 0 at 100; Y is above 5 from 150 on.
    std::vector<tagTrackItem> samples;
    for (std::uint32_t i = 0; i < 300; ++i) {
        samples.push_back({i, double(i) - 100.0, i >= 150 ? 10.0 : 0.0, 0.0});
    }
    const struct {
        tagTriggerCondition a, b;
        bool all;
        std::optional<std::uint32_t> at;
    } cases[] = {
        {{TRIGGER_X, TRIGGER_ABOVE, 0.0}, {TRIGGER_Y, TRIGGER_ABOVE, 5.0}, true, 150},
        {{TRIGGER_X, TRIGGER_ABOVE, 0.0}, {TRIGGER_Y, TRIGGER_ABOVE, 5.0}, false, 101},
        {{TRIGGER_X, TRIGGER_RISING, 0.0}, {TRIGGER_Y, TRIGGER_ABOVE, 5.0}, true, std::nullopt},
        {{TRIGGER_X, TRIGGER_RISING, 100.0}, {TRIGGER_Y, TRIGGER_ABOVE, 5.0}, true, 200},
        {{TRIGGER_X, TRIGGER_RISING, 0.0}, {TRIGGER_Y, TRIGGER_BELOW, 5.0}, true, 100},
    };
    for (const auto& c : cases) {
        tagTriggerSettings s = Single(c.a, 0, 0);
        s.conditions.push_back(c.b);
        s.bAll = c.all;
        const Result r = Capture(s, samples);
        if (c.at) {
            ASSERT_EQ(r.captures.size(), 1u);
            EXPECT_EQ(r.captures[0].dwTriggerIndex, *c.at);
        } else {
            EXPECT_TRUE(r.captures.empty());
            EXPECT_TRUE(r.track.empty()); // nothing reaches the track while armed
        }
    }
}

// A trigger before the pre-trigger length has come keeps what there is and says how much.
TEST(Trigger, AnEarlyTriggerKeepsWhatThereIs) {
    const auto ramp = Samples(100, [](std::size_t i) { return double(i) - 5.0; });
    const Result r = Capture(Single({TRIGGER_X, TRIGGER_ABOVE, 0.0}, 50, 10), ramp);
    ASSERT_EQ(r.captures.size(), 1u);
    EXPECT_EQ(r.captures[0].nPreKept, 6u); // samples 0 to 5
    EXPECT_EQ(r.track.size(), 6u + 1u + 10u);
}

// A short pre-trigger length says where the samples it lacks went: to an earlier capture of
// the run (its samples after the trigger), or nowhere, the run had not given them. A holdoff
// takes none: its samples are kept for the next trigger.
TEST(Trigger, AShortPreTriggerSaysWhereTheOthersWent) {
    struct Expected {
        std::uint32_t at;
        std::size_t kept;
        std::size_t inCaptures;
    };
    struct Case {
        const char* what;
        std::vector<std::uint32_t> highs; // X is 1 from each of these for 10 samples, else -1
        std::size_t holdoff;
        std::uint32_t restartAt; // indexes start again from 0 here (0: never)
        std::vector<Expected> captures;
    };
    const Case cases[] = {
        {"the previous capture took them", {100, 130}, 0, 0, {{100, 50, 0}, {130, 24, 26}}},
        {"a capture, then the run's start", {10, 30}, 0, 0, {{10, 10, 0}, {30, 14, 16}}},
        {"the holdoff's samples are kept", {100, 120, 140}, 30, 0, {{100, 50, 0}, {140, 34, 16}}},
        {"a run that starts again", {100, 210}, 0, 200, {{100, 50, 0}, {10, 10, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<tagTrackItem> samples;
        for (std::uint32_t i = 0; i < 300; ++i) {
            bool high = false;
            for (std::uint32_t h : c.highs) {
                high = high || (i >= h && i < h + 10);
            }
            const std::uint32_t index = c.restartAt > 0 && i >= c.restartAt ? i - c.restartAt : i;
            samples.push_back({index, high ? 1.0 : -1.0, 0.0, 0.0});
        }
        tagTriggerSettings s = Single({TRIGGER_X, TRIGGER_ABOVE, 0.0}, 50, 5);
        s.eMode = TRIGGER_NORMAL;
        s.nHoldoff = c.holdoff;
        const Result r = Capture(s, samples);
        ASSERT_EQ(r.captures.size(), c.captures.size()) << c.what;
        for (std::size_t k = 0; k < c.captures.size(); ++k) {
            EXPECT_EQ(r.captures[k].dwTriggerIndex, c.captures[k].at) << c.what << " " << k;
            EXPECT_EQ(r.captures[k].nPreKept, c.captures[k].kept) << c.what << " " << k;
            EXPECT_EQ(r.captures[k].nPreInCaptures, c.captures[k].inCaptures) << c.what << " " << k;
        }
    }
}

// The path speed: over one sample, from consecutive samples at the period (across a gap by
// its length); over a span, a standing machine's jitter no longer reads as speed.
TEST(Trigger, ThePathSpeedTriggers) {
    std::vector<tagTrackItem> samples;
    double x = 0.0;
    for (std::uint32_t i = 0; i < 200; ++i) {
        x += i < 120 ? 10.0 : 0.5; // 10,000 units/s, then 500
        samples.push_back({i, x, 0.0, 0.0});
    }
    tagTriggerSettings s = Single({TRIGGER_SPEED, TRIGGER_BELOW, 1000.0}, 5, 5);
    s.dSpeedSpanS = 0.0;
    Result r = Capture(s, samples, 0.001);
    ASSERT_EQ(r.captures.size(), 1u);
    EXPECT_EQ(r.captures[0].dwTriggerIndex, 120u);
    // Moving at 2000 units/s, then standing with a jitter of +-2 units that repeats every
    // five samples, at 20 ms.
    samples.clear();
    for (std::uint32_t i = 0; i < 200; ++i) {
        const double jitter[] = {2.0, -2.0, 2.0, -2.0, 0.0}; // steps of 2 or 4 units
        samples.push_back({i, (i < 100 ? 40.0 * i : 4000.0) + jitter[i % 5], 0.0, 0.0});
    }
    s = Single({TRIGGER_SPEED, TRIGGER_BELOW, 100.0}, 0, 0);
    s.dSpeedSpanS = 0.0;
    EXPECT_TRUE(Capture(s, samples, 0.02).captures.empty()); // the jitter reads 100 or more
    s.dSpeedSpanS = 0.1;
    r = Capture(s, samples, 0.02);
    ASSERT_EQ(r.captures.size(), 1u);
    EXPECT_EQ(r.captures[0].dwTriggerIndex, 105u); // five samples after it stopped
    CTrigger gap(Single({TRIGGER_SPEED, TRIGGER_BELOW, 1.0}, 0, 0), 0.5);
    gap.Feed({0, 0.0, 0.0, 0.0}, [](const tagTrackItem&) {});
    EXPECT_FALSE(gap.Speed());
    gap.Feed({4, 3.0, 4.0, 0.0}, [](const tagTrackItem&) {}); // 5 units in 4 x 0.5 s
    ASSERT_TRUE(gap.Speed());
    EXPECT_DOUBLE_EQ(*gap.Speed(), 2.5);
}

// Buffers of samples give exactly what the samples one at a time give, whatever the
// conditions, the signal (gaps, restarted runs, samples that are no number) and the buffer
// sizes: the stretches taken whole are only those in which nothing could have fired.
void ExpectBuffersGiveWhatSamplesGive(const tagTriggerSettings& settings,
                                      const std::vector<tagTrackItem>& samples, double period,
                                      const std::function<std::size_t()>& nextBuffer,
                                      const std::string& what) {
    const Result one = Capture(settings, samples, period);
    CTrigger trigger(settings, period);
    Result many;
    for (std::size_t at = 0; at < samples.size();) {
        const std::size_t n = std::min(samples.size() - at, nextBuffer());
        trigger.FeedMany(samples.data() + at, n,
                         [&](const tagTrackItem& item) { many.track.push_back(item); });
        at += n;
    }
    ASSERT_EQ(many.track.size(), one.track.size()) << what;
    for (std::size_t i = 0; i < one.track.size(); ++i) {
        const tagTrackItem &a = one.track[i], &b = many.track[i];
        ASSERT_TRUE(a.dwIndex == b.dwIndex && a.dX == b.dX && a.dZ == b.dZ &&
                    (a.dY == b.dY || (std::isnan(a.dY) && std::isnan(b.dY))))
            << what << " sample " << i;
    }
    ASSERT_EQ(trigger.Captures().size(), one.captures.size()) << what;
    for (std::size_t k = 0; k < one.captures.size(); ++k) {
        EXPECT_EQ(trigger.Captures()[k].dwTriggerIndex, one.captures[k].dwTriggerIndex) << what;
        EXPECT_EQ(trigger.Captures()[k].nPreKept, one.captures[k].nPreKept) << what;
        EXPECT_EQ(trigger.Captures()[k].nPreInCaptures, one.captures[k].nPreInCaptures) << what;
    }
    EXPECT_EQ(trigger.Finished(), one.finished) << what;
}

// Levels held for 300 samples each, fed in buffers of 300: each level a stretch of its own.
std::vector<tagTrackItem> Levels(const std::vector<double>& levels) {
    return Samples(300 * levels.size(), [&](std::size_t i) { return levels[i / 300]; });
}

TEST(Trigger, BuffersGiveWhatSingleSamplesGive) {
    // Known stretches: arming inside the hysteresis band and below it, a window left and
    // entered, and an edge under AND that is met while the whole is not.
    tagTriggerSettings edge = Single({TRIGGER_X, TRIGGER_RISING, 10.0}, 50, 50);
    edge.eMode = TRIGGER_NORMAL;
    edge.dHysteresis = 5;
    tagTriggerSettings window = edge;
    window.conditions = {{TRIGGER_X, TRIGGER_LEAVING, -10.0, 10.0}};
    tagTriggerSettings entering = edge;
    entering.conditions = {{TRIGGER_X, TRIGGER_ENTERING, -10.0, 10.0}};
    tagTriggerSettings both = edge;
    both.bAll = true;
    both.conditions.push_back({TRIGGER_Z, TRIGGER_ABOVE, 1.0});
    std::vector<tagTrackItem> xz = Levels({0, 20, 20, 20, 0, 20});
    for (tagTrackItem& s : xz) {
        s.dZ = s.dwIndex >= 900 ? 2.0 : 0.0; // X is met (and disarmed) while Z is not
    }
    // A steady speed of 10000 units a second that drops by half a percent.
    tagTriggerSettings slower = edge;
    slower.conditions = {{TRIGGER_SPEED, TRIGGER_BELOW, 10000.0}};
    double x = 0;
    const auto slowing = Samples(1800, [&](std::size_t i) { return x += i < 900 ? 10 : 9.95; });
    const auto hundreds = [] { return std::size_t(300); };
    ExpectBuffersGiveWhatSamplesGive(slower, slowing, 0.001, hundreds, "slower");
    ExpectBuffersGiveWhatSamplesGive(edge, Levels({20, 7, 0, 10, 7, 20, 0, 7, 20}), 0.001, hundreds,
                                     "rising");
    ExpectBuffersGiveWhatSamplesGive(window, Levels({20, 8, 0, 20, 8, 30, 0, 20}), 0.001, hundreds,
                                     "leaving");
    ExpectBuffersGiveWhatSamplesGive(entering, Levels({0, 12, 20, 0, 12, 0, 20, 0}), 0.001,
                                     hundreds, "entering");
    ExpectBuffersGiveWhatSamplesGive(both, xz, 0.001, hundreds, "rising and Z");

    std::mt19937 random(7);
    const auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    for (int round = 0; round < 400; ++round) {
        std::vector<tagTrackItem> samples;
        std::uint32_t index = 0;
        const double amplitude = uniform(10, 1000);
        const double rate = uniform(0.001, 0.05);
        const bool steps = chance(0.5);
        const int hold = int(uniform(50, 900));
        double step = 0.0;
        for (int i = 0; i < 3000; ++i) {
            if (chance(0.002)) {
                index = 0; // a run restarts
            } else if (chance(0.003)) {
                index += 5; // ticks missed
            }
            // A smooth curve, or levels that jump.
            if (i % hold == 0) {
                step = uniform(-1, 1);
            }
            const double t = double(i) * rate;
            const double wave = steps ? step : std::sin(t);
            tagTrackItem s{index++, amplitude * wave + uniform(-1, 1),
                           amplitude * std::cos(t * 0.7), uniform(-2, 2)};
            if (chance(0.001)) {
                s.dY = std::nan("");
            }
            samples.push_back(s);
        }
        tagTriggerSettings settings;
        settings.eMode = chance(0.3) ? TRIGGER_SINGLE : TRIGGER_NORMAL;
        settings.nMaxCaptures = std::size_t(uniform(0, 4));
        settings.bAll = chance(0.5);
        settings.dHysteresis = chance(0.5) ? 0.0 : uniform(0, amplitude * 0.1);
        settings.nPre = std::size_t(uniform(0, 400));
        settings.nPost = std::size_t(uniform(0, 300));
        settings.nHoldoff = std::size_t(uniform(0, 500));
        const int count = 1 + int(uniform(0, 4));
        for (int c = 0; c < count; ++c) {
            tagTriggerCondition t;
            t.eSource = EnumTriggerSource(int(uniform(0, 4)));
            t.eKind = EnumTriggerKind(int(uniform(0, 6)));
            const double range = t.eSource == TRIGGER_SPEED ? amplitude * rate * 1500 : amplitude;
            t.dLevel = uniform(-1.3, 1.3) * range;
            t.dHigh = t.dLevel + uniform(0, 1.0) * range;
            settings.conditions.push_back(t);
        }
        ExpectBuffersGiveWhatSamplesGive(
            settings, samples, chance(0.5) ? 0.001 : 0.02,
            [&] { return std::size_t(uniform(1, 700)); }, "round " + std::to_string(round));
    }
}

// Lengths are bounded by the track's limit where they are given, and at the period granted.
TEST(TriggerSetup, LengthsWithinTheTracksLimit) {
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {{"7200000", true},  {"7200001", false},  {"1000000000", false},
                          {"1440000s", true}, {"1440001s", false}, {"1e300s", false},
                          {"-1", false},      {"2.5", false},      {"0.5s", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTriggerLength(QString::fromLatin1(c.text)).has_value(), c.taken) << c.text;
    }
    tagTriggerSetup setup;
    setup.eMode = TRIGGER_SINGLE;
    setup.conditions.push_back(tagTriggerCondition{});
    setup.pre = *ParseTriggerLength(QStringLiteral("7200s"));
    EXPECT_TRUE(setup.Fits(0.001));   // 7,200,000 samples
    EXPECT_FALSE(setup.Fits(0.0005)); // 14,400,000
    EXPECT_EQ(setup.pre.Samples(0.0005), kMaxTriggerSamples + 1);
    setup.eMode = TRIGGER_OFF; // no trigger, nothing to keep
    EXPECT_TRUE(setup.Fits(0.0005));
}
