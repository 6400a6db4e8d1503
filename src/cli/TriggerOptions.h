// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trigger options of `record`: conditions as text ("X>100", "SPEED<5", "Y rises 0",
// "Z in -5..5"), how they combine, and the lengths before and after a trigger in samples or
// seconds (turned into samples once the PLC has granted the period).

#include "acquisition/Trigger.h"

#include <QString>
#include <QStringList>
#include <optional>

struct tagTriggerLength {
    double dValue = 0.0;
    bool bSeconds = false;
    std::size_t Samples(double dPeriodSeconds) const;
};

struct tagTriggerOptions {
    std::vector<tagTriggerCondition> conditions;
    std::optional<bool> all; // --and / --or; AND when neither is given
    double dHysteresis = 0.0;
    tagTriggerLength pre;
    tagTriggerLength post;
    double dHoldoffS = 0.0;
    std::size_t nCount = 1; // captures before the run ends (--single: 1)

    bool Active() const { return !conditions.empty(); }
    tagTriggerSettings Settings(double dPeriodSeconds) const;
};

// One condition; empty with the reason.
std::optional<tagTriggerCondition> ParseTriggerCondition(const QString& text, QString& error);

// Whether args[i] is a trigger option; if so it is taken (with its value, i moved past it)
// into `o`, and false is left in `ok` with the reason in `error` when it cannot be used.
bool TakeTriggerOption(const QStringList& args, int& i, tagTriggerOptions& o, bool& ok,
                       QString& error);
