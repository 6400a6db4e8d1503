// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One logging category per subsystem. Warnings are on by default; debug output is switched on
// with QT_LOGGING_RULES, e.g. "kestrace.link.debug=true" for every frame as hex.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcSampling)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
