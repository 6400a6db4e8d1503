// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three images: the application icon, the channel table's gear, the serial plug.

#include "Resource.h"

#include <QImage>

// The image with that id; a null image for an unknown id.
QImage LoadResImage(int nId);
