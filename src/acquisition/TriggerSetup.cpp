// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerSetup.h"

#include <QSettings>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>

// Turns trigger descriptions typed or stored as text into the settings CTrigger runs on, and back
// into text. Lengths stay in samples or seconds, as given, until a sampling period is known;
// Settings then converts them all to samples. Loading and saving go through the same parse and
// text functions, so stored entries meet the same checks as any other text. Settings itself
// refuses nothing: a length over the limit comes out one past it, which LengthsFit detects and
// which has to be asked separately.
std::size_t tagTriggerLength::Samples(double dPeriodSeconds) const {
    // Rounded because the quotient may fall just short: 0.3 s at a 0.1 s period divides to
    // 2.9999999999999996, which must give 3 samples, not 2. Seconds without a usable period give
    // 0.
    const double samples = !bSeconds              ? dValue
                           : dPeriodSeconds > 0.0 ? std::round(dValue / dPeriodSeconds)
                                                  : 0.0;
    // Written as a negation so that NaN, which fails every comparison, is caught here too and
    // never reaches the cast below.
    if (!(samples <= double(kMaxTriggerSamples))) {
        return kMaxTriggerSamples + 1; // too long, and no conversion out of range
    }
    return samples > 0.0 ? std::size_t(samples) : 0;
}

bool tagTriggerSetup::LengthsFit(double dPeriodSeconds) const {
    return pre.Samples(dPeriodSeconds) <= kMaxTriggerSamples &&
           post.Samples(dPeriodSeconds) <= kMaxTriggerSamples;
}

tagTriggerSettings tagTriggerSetup::Settings(double dPeriodSeconds) const {
    tagTriggerSettings s;
    // With the mode off, CTrigger passes every sample straight to the sink, whatever the other
    // fields hold.
    s.eMode = Active() ? eMode : TRIGGER_OFF;
    s.conditions = conditions;
    s.bAll = bAll;
    s.dHysteresis = dHysteresis;
    s.nPre = pre.Samples(dPeriodSeconds);
    s.nPost = post.Samples(dPeriodSeconds);
    s.nHoldoff = tagTriggerLength{dHoldoffS, true}.Samples(dPeriodSeconds);
    // In Normal mode a count of 5 finishes the trigger with the fifth capture; 0 sets no limit.
    s.nMaxCaptures = eMode == TRIGGER_SINGLE ? 1 : nCount;
    return s;
}

std::optional<double> ParseTriggerNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A trailing lower-case "s" marks seconds: "0.5s" is half a second and "500" is 500 samples, while
// "0.5" is refused because a sample count must be whole. Negative, empty and over-limit lengths
// give nullopt.
std::optional<tagTriggerLength> ParseTriggerLength(const QString& text) {
    tagTriggerLength l;
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('s'))) {
        l.bSeconds = true;
        t.chop(1);
    }
    const auto v = ParseTriggerNumber(t);
    if (!v || *v < 0 || (!l.bSeconds && std::floor(*v) != *v) ||
        *v > (l.bSeconds ? kMaxTriggerSeconds : double(kMaxTriggerSamples))) {
        return std::nullopt;
    }
    l.dValue = *v;
    return l;
}

QString TriggerLengthText(const tagTriggerLength& l) {
    return QString::number(l.dValue, 'g', 15) + (l.bSeconds ? QStringLiteral("s") : QString());
}

namespace {

// In the order of EnumTriggerSource: the parser casts the index found here to the enum, and the
// text function indexes with it.
const char* const kSources[] = {"X", "Y", "Z", "SPEED"};

} // namespace

// Reads source, relation, then level or window. "speed>10" gives the letters SPEED (index 3), then
// ">" as TRIGGER_ABOVE, then level 10. The source is the whole leading run of letters, so "X rises
// 5" needs its first space and "X>5" does not. `error` is written only on failure.
std::optional<tagTriggerCondition> ParseTriggerCondition(const QString& text, QString& error) {
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isLetter()) {
        ++n;
    }
    const QString source = t.left(n).toUpper();
    QString rest = t.mid(n).trimmed();
    tagTriggerCondition c;
    int found = -1;
    for (int k = 0; k < 4; ++k) {
        if (source == QLatin1String(kSources[k])) {
            found = k;
        }
    }
    if (found < 0) {
        error = QStringLiteral("a trigger is on X, Y, Z or SPEED, got: ") + text;
        return std::nullopt;
    }
    c.eSource = EnumTriggerSource(found);
    // Consumes the word from `rest` when it matches. No word tried below is a prefix of another,
    // so their order does not matter.
    auto word = [&](const char* w) {
        if (rest.startsWith(QLatin1String(w), Qt::CaseInsensitive)) {
            rest = rest.mid(int(std::strlen(w))).trimmed();
            return true;
        }
        return false;
    };
    bool range = false;
    if (word(">")) {
        c.eKind = TRIGGER_ABOVE;
    } else if (word("<")) {
        c.eKind = TRIGGER_BELOW;
    } else if (word("rises")) {
        c.eKind = TRIGGER_RISING;
    } else if (word("falls")) {
        c.eKind = TRIGGER_FALLING;
    } else if (word("in")) {
        c.eKind = TRIGGER_ENTERING;
        range = true;
    } else if (word("out")) {
        c.eKind = TRIGGER_LEAVING;
        range = true;
    } else {
        error = QStringLiteral("expected >, <, rises, falls, in or out after ") + source +
                QStringLiteral(", got: ") + text;
        return std::nullopt;
    }
    if (range) {
        const QStringList ends = rest.split(QStringLiteral(".."));
        // NaN stands for a missing or malformed end, so the one comparison below rejects these
        // along with reversed ends. Equal ends pass.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double low = ends.size() == 2 ? ParseTriggerNumber(ends[0]).value_or(nan) : nan;
        const double high = ends.size() == 2 ? ParseTriggerNumber(ends[1]).value_or(nan) : nan;
        if (!(low <= high)) {
            error = QStringLiteral("expected a window LOW..HIGH, got: ") + text;
            return std::nullopt;
        }
        c.dLevel = low;
        c.dHigh = high;
    } else {
        const auto level = ParseTriggerNumber(rest);
        if (!level) {
            error = QStringLiteral("expected a level, got: ") + text;
            return std::nullopt;
        }
        c.dLevel = *level;
    }
    return c;
}

QString TriggerConditionText(const tagTriggerCondition& c) {
    const QString source = QLatin1String(kSources[std::size_t(c.eSource) & 3]);
    // 17 significant digits are enough for a double to read back as exactly the same value.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    switch (c.eKind) {
    case TRIGGER_ABOVE:
        return source + QStringLiteral(">") + number(c.dLevel);
    case TRIGGER_BELOW:
        return source + QStringLiteral("<") + number(c.dLevel);
    case TRIGGER_RISING:
        return source + QStringLiteral(" rises ") + number(c.dLevel);
    case TRIGGER_FALLING:
        return source + QStringLiteral(" falls ") + number(c.dLevel);
    case TRIGGER_ENTERING:
        return source + QStringLiteral(" in ") + number(c.dLevel) + QStringLiteral("..") +
               number(c.dHigh);
    case TRIGGER_LEAVING:
        return source + QStringLiteral(" out ") + number(c.dLevel) + QStringLiteral("..") +
               number(c.dHigh);
    }
    // Reached only by a kind outside the enum; the bare source does not parse back as a condition.
    return source;
}

tagTriggerSetup LoadTriggerSetup() {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    tagTriggerSetup setup;
    const int mode = s.value(QStringLiteral("trigger/mode"), 0).toInt();
    if (mode >= TRIGGER_OFF && mode <= TRIGGER_NORMAL) {
        setup.eMode = EnumTriggerMode(mode);
    }
    // Entries that do not parse are dropped, as are valid ones beyond kMaxTriggerConditions.
    for (const QString& text : s.value(QStringLiteral("trigger/conditions")).toStringList()) {
        QString error;
        if (const auto c = ParseTriggerCondition(text, error);
            c && setup.conditions.size() < kMaxTriggerConditions) {
            setup.conditions.push_back(*c);
        }
    }
    setup.bAll = s.value(QStringLiteral("trigger/all"), true).toBool();
    // A missing, malformed or negative value becomes 0.
    const auto positive = [&](const char* key) {
        const auto v = ParseTriggerNumber(s.value(QLatin1String(key)).toString());
        return v && *v >= 0 ? *v : 0.0;
    };
    setup.dHysteresis = positive("trigger/hysteresis");
    setup.dHoldoffS = positive("trigger/holdoff");
    // A missing key reads as empty text, which does not parse, so the default length is used.
    setup.pre = ParseTriggerLength(s.value(QStringLiteral("trigger/pre")).toString())
                    .value_or(tagTriggerLength{});
    setup.post = ParseTriggerLength(s.value(QStringLiteral("trigger/post")).toString())
                     .value_or(tagTriggerLength{});
    setup.nCount = std::size_t(s.value(QStringLiteral("trigger/count"), 0).toULongLong());
    return setup;
}

// Writes the keys LoadTriggerSetup reads, with numbers as text at full precision, since loading
// parses them from strings.
void SaveTriggerSetup(const tagTriggerSetup& setup) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    s.setValue(QStringLiteral("trigger/mode"), int(setup.eMode));
    QStringList conditions;
    for (const tagTriggerCondition& c : setup.conditions) {
        conditions << TriggerConditionText(c);
    }
    s.setValue(QStringLiteral("trigger/conditions"), conditions);
    s.setValue(QStringLiteral("trigger/all"), setup.bAll);
    s.setValue(QStringLiteral("trigger/hysteresis"), QString::number(setup.dHysteresis, 'g', 17));
    s.setValue(QStringLiteral("trigger/holdoff"), QString::number(setup.dHoldoffS, 'g', 17));
    s.setValue(QStringLiteral("trigger/pre"), TriggerLengthText(setup.pre));
    s.setValue(QStringLiteral("trigger/post"), TriggerLengthText(setup.post));
    s.setValue(QStringLiteral("trigger/count"), qulonglong(setup.nCount));
}
