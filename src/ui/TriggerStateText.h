// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's corner says of the captures so far, in the user's language: how many, and
// for a last one that kept fewer samples before its trigger than asked, where the others went.

#include "acquisition/Trigger.h"
#include "acquisition/TriggerSetup.h"

#include <QString>

QString TriggeredText(std::size_t captures, const tagTriggerCapture& last, std::size_t pre);

// The conditions a setup waits for in the trigger dialog's words: "Speed below 100 or X rises
// through 5".
QString TriggerConditionsText(const tagTriggerSetup& setup);
