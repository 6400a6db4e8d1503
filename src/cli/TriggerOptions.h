// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trigger options of `record`: conditions as text, how they combine, the lengths before
// and after a trigger, and how many captures end the run.

#include "acquisition/TriggerSetup.h"

#include <QStringList>
#include <optional>

struct tagTriggerOptions {
    tagTriggerSetup setup;   // its mode follows nCount
    std::optional<bool> all; // --and / --or; AND when neither is given
    std::size_t nCount = 1;  // captures before the run ends (--single: 1)

    bool Active() const { return !setup.conditions.empty(); }
    tagTriggerSettings Settings(double dPeriodSeconds) const;
    bool Fits(double dPeriodSeconds) const { return !Active() || setup.LengthsFit(dPeriodSeconds); }
};

// Whether args[i] is a trigger option; if so it is taken (with its value, i moved past it)
// into `o`, and false is left in `ok` with the reason in `error` when it cannot be used.
bool TakeTriggerOption(const QStringList& args, int& i, tagTriggerOptions& o, bool& ok,
                       QString& error);
