// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerOptions.h"

#include <cmath>
#include <cstring>
#include <limits>

std::size_t tagTriggerLength::Samples(double dPeriodSeconds) const {
    if (!bSeconds) {
        return std::size_t(dValue);
    }
    return dPeriodSeconds > 0.0 ? std::size_t(std::llround(dValue / dPeriodSeconds)) : 0;
}

tagTriggerSettings tagTriggerOptions::Settings(double dPeriodSeconds) const {
    tagTriggerSettings s;
    s.eMode = conditions.empty() ? TRIGGER_OFF : (nCount == 1 ? TRIGGER_SINGLE : TRIGGER_NORMAL);
    s.conditions = conditions;
    s.bAll = all.value_or(true);
    s.dHysteresis = dHysteresis;
    s.nPre = pre.Samples(dPeriodSeconds);
    s.nPost = post.Samples(dPeriodSeconds);
    s.nHoldoff = tagTriggerLength{dHoldoffS, true}.Samples(dPeriodSeconds);
    s.nMaxCaptures = nCount;
    return s;
}

namespace {

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// "N" samples or "Ns" seconds, not negative.
std::optional<tagTriggerLength> Length(const QString& text) {
    tagTriggerLength l;
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('s'))) {
        l.bSeconds = true;
        t.chop(1);
    }
    const auto v = Number(t);
    if (!v || *v < 0 || (!l.bSeconds && std::floor(*v) != *v) || *v > 1e9) {
        return std::nullopt;
    }
    l.dValue = *v;
    return l;
}

} // namespace

std::optional<tagTriggerCondition> ParseTriggerCondition(const QString& text, QString& error) {
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isLetter()) {
        ++n;
    }
    const QString source = t.left(n).toUpper();
    QString rest = t.mid(n).trimmed();
    tagTriggerCondition c;
    if (source == QLatin1String("X")) {
        c.eSource = TRIGGER_X;
    } else if (source == QLatin1String("Y")) {
        c.eSource = TRIGGER_Y;
    } else if (source == QLatin1String("Z")) {
        c.eSource = TRIGGER_Z;
    } else if (source == QLatin1String("SPEED")) {
        c.eSource = TRIGGER_SPEED;
    } else {
        error = QStringLiteral("a trigger is on X, Y, Z or SPEED, got: ") + text;
        return std::nullopt;
    }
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
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double low = ends.size() == 2 ? Number(ends[0]).value_or(nan) : nan;
        const double high = ends.size() == 2 ? Number(ends[1]).value_or(nan) : nan;
        if (!(low <= high)) {
            error = QStringLiteral("expected a window LOW..HIGH, got: ") + text;
            return std::nullopt;
        }
        c.dLevel = low;
        c.dHigh = high;
    } else {
        const auto level = Number(rest);
        if (!level) {
            error = QStringLiteral("expected a level, got: ") + text;
            return std::nullopt;
        }
        c.dLevel = *level;
    }
    return c;
}

bool TakeTriggerOption(const QStringList& args, int& i, tagTriggerOptions& o, bool& ok,
                       QString& error) {
    const QString& arg = args[i];
    ok = true;
    if (arg == QLatin1String("--and") || arg == QLatin1String("--or")) {
        const bool all = arg == QLatin1String("--and");
        if (o.all && *o.all != all) {
            ok = false;
            error = QStringLiteral("--and and --or cannot both be given");
        }
        o.all = all;
        return true;
    }
    if (arg == QLatin1String("--single")) {
        o.nCount = 1;
        return true;
    }
    static const QStringList withValue = {
        QStringLiteral("--trigger"), QStringLiteral("--hysteresis"), QStringLiteral("--pre"),
        QStringLiteral("--post"),    QStringLiteral("--holdoff"),    QStringLiteral("--count")};
    if (!withValue.contains(arg)) {
        return false;
    }
    if (i + 1 >= args.size()) {
        ok = false;
        error = QStringLiteral("missing value: ") + arg;
        return true;
    }
    const QString value = args[++i];
    if (arg == QLatin1String("--trigger")) {
        const auto c = ParseTriggerCondition(value, error);
        ok = c.has_value();
        if (ok && o.conditions.size() >= kMaxTriggerConditions) {
            ok = false;
            error = QStringLiteral("at most four --trigger conditions");
        } else if (ok) {
            o.conditions.push_back(*c);
        }
        return true;
    }
    if (arg == QLatin1String("--pre") || arg == QLatin1String("--post")) {
        const auto l = Length(value);
        ok = l.has_value();
        (arg == QLatin1String("--pre") ? o.pre : o.post) = l.value_or(tagTriggerLength{});
    } else if (arg == QLatin1String("--count")) {
        bool number = false;
        const qulonglong count = value.toULongLong(&number);
        ok = number && count >= 1;
        o.nCount = std::size_t(count);
    } else {
        const auto v = Number(value);
        ok = v && *v >= 0;
        (arg == QLatin1String("--hysteresis") ? o.dHysteresis : o.dHoldoffS) = v.value_or(0.0);
    }
    if (!ok) {
        error = QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value;
    }
    return true;
}
