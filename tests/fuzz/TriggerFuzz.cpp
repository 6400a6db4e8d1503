// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the trigger as text, one line a command-line word: the options of
// `record` (--trigger X>100, --pre 1.5s, ...) and, for a line that is none, the condition and
// length texts the settings keep. A condition or length read must read back the same from its
// own text; a setup read is then run on a small path, sample by sample and buffer by buffer,
// which must give the same samples.

#include "cli/TriggerOptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void CheckCondition(const QString& text) {
    QString error;
    const auto c = ParseTriggerCondition(text, error);
    if (!c) {
        return;
    }
    const auto again = ParseTriggerCondition(TriggerConditionText(*c), error);
    const bool window = c->eKind == TRIGGER_ENTERING || c->eKind == TRIGGER_LEAVING;
    if (!again || again->eSource != c->eSource || again->eKind != c->eKind ||
        again->dLevel != c->dLevel || again->dHigh != c->dHigh ||
        (window && !(c->dLevel <= c->dHigh))) {
        std::abort();
    }
}

void CheckLength(const QString& text) {
    const auto l = ParseTriggerLength(text);
    if (!l) {
        return;
    }
    // Kept with 15 digits: seconds may come back rounded, never refused.
    const auto again = ParseTriggerLength(TriggerLengthText(*l));
    if (!again || again->bSeconds != l->bSeconds ||
        std::fabs(again->dValue - l->dValue) > 1e-14 * std::fabs(l->dValue)) {
        std::abort();
    }
    for (double period : {0.001, 0.02, 0.2}) {
        if (l->Samples(period) > kMaxTriggerSamples + 1) {
            std::abort();
        }
    }
}

// A path that stands, moves along X, then turns a circle, with the bytes as noise.
std::vector<tagTrackItem> Samples(const std::uint8_t* data, std::size_t size) {
    std::vector<tagTrackItem> items;
    for (std::uint32_t i = 0; i < 1500; ++i) {
        const double noise = size ? (double(data[i % size]) - 128.0) * 1e-3 : 0.0;
        double x = 0.0, y = 0.0;
        if (i >= 300 && i < 700) {
            x = double(i - 300) * 0.5;
        } else if (i >= 700) {
            const double a = double(i - 700) * 0.02;
            x = 200.0 + 100.0 * std::cos(a);
            y = 100.0 * std::sin(a);
        }
        // A gap in the indexes now and then, as a lost poll leaves.
        items.push_back({i + (i > 1000 ? 3u : 0u), x + noise, y - noise, 10.0 * noise});
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList args =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    if (args.size() > 64) {
        return 0; // every line is tried in several ways; more make no new case
    }
    tagTriggerOptions o;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        QString error;
        if (!TakeTriggerOption(args, i, o, ok, error)) {
            CheckCondition(args[i]);
            CheckLength(args[i]);
            (void)ParseTriggerNumber(args[i]);
        } else if (!ok && error.isEmpty()) {
            std::abort(); // a refusal says why
        }
    }
    if (o.setup.conditions.size() > kMaxTriggerConditions) {
        std::abort();
    }
    const double period = size && (data[0] & 1) ? 0.001 : 0.02;
    if (!o.Active() || !o.Fits(period)) {
        return 0;
    }
    const tagTriggerSettings settings = o.Settings(period);
    if (settings.nPre > kMaxTriggerSamples || settings.nPost > kMaxTriggerSamples) {
        std::abort();
    }
    if (settings.nPre > 65536) {
        return 0; // a ring of the track's size is allowed; the fuzzer need not make one
    }
    const std::vector<tagTrackItem> items = Samples(data, size);
    std::vector<tagTrackItem> one, many;
    CTrigger single(settings, period);
    for (const tagTrackItem& item : items) {
        single.Feed(item, [&](const tagTrackItem& t) { one.push_back(t); });
    }
    CTrigger buffered(settings, period);
    for (std::size_t at = 0; at < items.size(); at += 97) {
        buffered.FeedMany(items.data() + at, std::min<std::size_t>(97, items.size() - at),
                          [&](const tagTrackItem& t) { many.push_back(t); });
    }
    if (one.size() != many.size() || single.Captures().size() != buffered.Captures().size()) {
        std::abort();
    }
    for (std::size_t k = 0; k < one.size(); ++k) {
        if (one[k].dwIndex != many[k].dwIndex ||
            std::memcmp(&one[k].dX, &many[k].dX, 3 * sizeof(double)) != 0) {
            std::abort();
        }
    }
    return 0;
}
