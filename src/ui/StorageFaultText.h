// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A storage fault in the user's language, for a message's details.

#include "lib/support/StorageFault.h"

#include <QString>

QString StorageFaultText(const tagStorageFault& fault);
