// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CSV track as a file, apart from any window: what Export Data writes and Import Data
// reads, shared with the command line.

#include "TrackCsv.h"
#include "lib/support/StorageFault.h"
#include "storage/StateDocument.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

// How far the work is (rows written, or bytes read); false cancels it.
using TrackFileStep = std::function<bool(qint64)>;

inline constexpr std::size_t kTrackRowsPerStep = 1 << 14; // steps are offered this often

// Writes the header of the channels and one row per point, through a temporary file renamed
// over the path when complete: a failure or a cancel leaves nothing behind.
bool WriteTrackCsvFile(const QString& strPath, const std::vector<tagOscilloElem>& elems,
                       const CTrackStore& track, const TrackFileStep& step = {},
                       bool* pCancelled = nullptr, tagStorageFault* pFault = nullptr);

// The channels of a CSV header as the set-up's channels (the first three), in this colour.
void ApplyCsvChannels(const std::array<tagCsvChannel, kCsvChannels>& channels,
                      std::vector<tagOscilloElem>& elems, COLORREF crColor);

// Reads the header's channels and every row of four fields or more into `track` (shorter rows
// are skipped). False when the file cannot be read or its header is not a track's.
bool ReadTrackCsvFile(const QString& strPath, std::array<tagCsvChannel, kCsvChannels>& channels,
                      CTrackStore& track, const TrackFileStep& step = {},
                      bool* pCancelled = nullptr, tagStorageFault* pFault = nullptr);
