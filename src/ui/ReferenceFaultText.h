// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reference reader's refusal or note in the user's language, without its line.

#include "analysis/ReferenceFault.h"

#include <QString>

QString ReferenceFaultText(const kestrace::analysis::RefFault& fault);
