// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number typed into one of the analysis window's fields.

#include <QString>

#include <cmath>
#include <optional>

// Empty text gives `empty`; text that is no number, or one outside [lo, hi], none.
inline std::optional<double> ParseField(const QString& text, double empty, double lo, double hi) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return empty;
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}
