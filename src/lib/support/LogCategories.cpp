// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogCategories.h"

// Defines the logging categories, with debug and info messages off until a rule enables them.
Q_LOGGING_CATEGORY(lcLink, "kestrace.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSampling, "kestrace.sampling", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStorage, "kestrace.storage", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "kestrace.ui", QtWarningMsg)
