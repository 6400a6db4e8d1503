// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A trigger as the user gives it: conditions as text ("X>100", "SPEED<5", "Y rises 0",
// "Z in -5..5"), and lengths in samples or seconds, turned into the engine's samples once the
// PLC has granted the period. Kept in the application's settings, not in the state file.

#include "acquisition/Trigger.h"

#include <QString>
#include <optional>

struct tagTriggerLength {
    double dValue = 0.0;
    bool bSeconds = false;
    // At this period; beyond kMaxTriggerSamples it says kMaxTriggerSamples + 1.
    std::size_t Samples(double dPeriodSeconds) const;
};

// Seconds a length may have at most: kMaxTriggerSamples at the longest period (200 ms). At Run
// the period granted decides (tagTriggerSetup::Fits).
inline constexpr double kMaxTriggerSeconds = double(kMaxTriggerSamples) * 0.2;

struct tagTriggerSetup {
    EnumTriggerMode eMode = TRIGGER_OFF;
    std::vector<tagTriggerCondition> conditions; // at most kMaxTriggerConditions
    bool bAll = true;                            // AND; false: OR
    double dHysteresis = 0.0;
    tagTriggerLength pre;
    tagTriggerLength post;
    double dHoldoffS = 0.0;
    std::size_t nCount = 0; // Normal: captures before the run ends; 0 no limit

    // Off as well when there is no condition to wait for.
    bool Active() const { return eMode != TRIGGER_OFF && !conditions.empty(); }
    // Whether the lengths before and after stay within kMaxTriggerSamples at this period.
    bool LengthsFit(double dPeriodSeconds) const;
    bool Fits(double dPeriodSeconds) const { return !Active() || LengthsFit(dPeriodSeconds); }
    tagTriggerSettings Settings(double dPeriodSeconds) const;
};

// One condition; empty with the reason.
std::optional<tagTriggerCondition> ParseTriggerCondition(const QString& text, QString& error);
// The text ParseTriggerCondition reads back as the same condition.
QString TriggerConditionText(const tagTriggerCondition& c);
// "N" samples (at most kMaxTriggerSamples) or "Ns" seconds (at most kMaxTriggerSeconds), not
// negative; empty when it is neither.
std::optional<tagTriggerLength> ParseTriggerLength(const QString& text);
QString TriggerLengthText(const tagTriggerLength& l);
// A finite number, blanks around it allowed.
std::optional<double> ParseTriggerNumber(const QString& text);

// The setup kept in the application's settings; a value that cannot be read is left at its
// default.
tagTriggerSetup LoadTriggerSetup();
void SaveTriggerSetup(const tagTriggerSetup& setup);
