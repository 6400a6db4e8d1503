// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared vocabulary: data types, channels, sample buffers, track points, notify codes.

#include "acquisition/DataType.h"
#include "acquisition/DriveObjects.h"
#include "acquisition/MonitorNotify.h"
#include "acquisition/TrackItem.h"
#include "lib/communicater/OscilloRecords.h"
