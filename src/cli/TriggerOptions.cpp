// SPDX-License-Identifier: GPL-3.0-or-later
#include "TriggerOptions.h"

// Fills a copy of the setup, so the parsed options stay as they were and can be asked again with
// another period.
tagTriggerSettings tagTriggerOptions::Settings(double dPeriodSeconds) const {
    tagTriggerSetup s = setup;
    // The mode is derived here from the final count, so it does not matter which option set it:
    // --count 3 followed by --single leaves 1 and gives single mode.
    s.eMode = nCount == 1 ? TRIGGER_SINGLE : TRIGGER_NORMAL;
    s.nCount = nCount;
    s.bAll = all.value_or(true);
    return s.Settings(dPeriodSeconds);
}

bool TakeTriggerOption(const QStringList& args, int& i, tagTriggerOptions& o, bool& ok,
                       QString& error) {
    const QString& arg = args[i];
    ok = true;
    if (arg == QLatin1String("--and") || arg == QLatin1String("--or")) {
        const bool all = arg == QLatin1String("--and");
        // Repeating the same word is accepted; only the opposite one is refused.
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
    // The option is recognised, so the result is true and only ok reports the failure; i stays on
    // the option.
    if (i + 1 >= args.size()) {
        ok = false;
        error = QStringLiteral("missing value: ") + arg;
        return true;
    }
    // i is left on the value itself, so the caller still steps once to reach the next argument.
    const QString value = args[++i];
    tagTriggerSetup& s = o.setup;
    if (arg == QLatin1String("--trigger")) {
        const auto c = ParseTriggerCondition(value, error);
        ok = c.has_value();
        // The limit is checked before the push, so a condition over it is parsed but not stored.
        if (ok && s.conditions.size() >= kMaxTriggerConditions) {
            ok = false;
            error = QStringLiteral("at most four --trigger conditions");
        } else if (ok) {
            s.conditions.push_back(*c);
        }
        return true;
    }
    if (arg == QLatin1String("--pre") || arg == QLatin1String("--post")) {
        const auto l = ParseTriggerLength(value);
        ok = l.has_value();
        (arg == QLatin1String("--pre") ? s.pre : s.post) = l.value_or(tagTriggerLength{});
    } else if (arg == QLatin1String("--count")) {
        bool number = false;
        const qulonglong count = value.toULongLong(&number);
        // Zero and text that is no number are refused, but the count is stored even then: the
        // options are usable only while ok is true.
        ok = number && count >= 1;
        o.nCount = std::size_t(count);
    } else {
        const auto v = ParseTriggerNumber(value);
        // Zero is a valid hysteresis or holdoff; a negative number is not.
        ok = v && *v >= 0;
        (arg == QLatin1String("--hysteresis") ? s.dHysteresis : s.dHoldoffS) = v.value_or(0.0);
    }
    if (!ok) {
        error = QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value;
        if (arg == QLatin1String("--pre") || arg == QLatin1String("--post")) {
            error += QStringLiteral(" (N samples, at most %1, or Ns seconds, at most %2)")
                         .arg(kMaxTriggerSamples)
                         .arg(kMaxTriggerSeconds, 0, 'f', 0);
        }
    }
    return true;
}
