// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state format apart from any window: the set-up fields, with the values a first start
// has, and the point records. The window and the command line read and write the format
// through this one code.

#include "acquisition/RunPeriods.h"
#include "acquisition/TrackItem.h"
#include "lib/communicater/Communicater.h"
#include "lib/support/ColorRef.h"
#include "lib/support/SafeFile.h"

#include <functional>
#include <vector>

class CStateArchive;

// Points just appended to the track while loading: `n` of them at `items`, and how many the
// track has received from the file so far.
using TrackBatchLoaded =
    std::function<void(const tagTrackItem* items, std::size_t n, std::int32_t loaded)>;

inline constexpr std::int32_t kStatePlaneCount = 6; // XY, XZ, YX, YZ, ZX, ZY
inline constexpr std::size_t kStateChannels = 3;
inline constexpr std::size_t kStateRecordSize = 28;

struct tagStateFields {
    std::int32_t nInterface = INTERFACE_SERIAL;
    tagSerialInfo serialInfo = DefaultStateSerialInfo();
    std::uint32_t nPeriod = 20;
    std::vector<tagOscilloElem> arrElems = DefaultStateChannels();
    double dAxisRange[6] = {-10000.0, -10000.0, -10000.0, 10000.0, 10000.0, 10000.0};
    std::int32_t nPlane = 0;
    std::int32_t bAutoAdjust = 1;
    std::int32_t bEqualScale = 0;
    COLORREF crTrack = MakeColorRef(255, 128, 0);
    std::int32_t bMaximized = 0;

    static tagSerialInfo DefaultStateSerialInfo();             // COM1, 19200 8N1, 192.168.1.10:9016
    static std::vector<tagOscilloElem> DefaultStateChannels(); // D0, D1, D2 as INT
};

// Everything before the track, in the archive's direction. Loading keeps the number of
// channels the fields hold (later entries of the file are read and dropped).
void SerializeStateFields(CStateArchive& ar, tagStateFields& fields);

// Points written so far; false stops the save (SerializeTrackRecords throws CSaveCancelled).
using TrackSaveStep = std::function<bool(qint64)>;
class CSaveCancelled {};

// The point count and the records. Storing writes `track`, offering onStored every 16,384
// points; loading appends the records the file has (the count is not trusted) to `track`,
// calling onLoaded after each batch.
void SerializeTrackRecords(CStateArchive& ar, CTrackStore& track,
                           const TrackBatchLoaded& onLoaded = {},
                           const TrackSaveStep& onStored = {});

// The period of each run, after the point records, where the old reader stops reading: a
// magic, the marks and a CRC. Left out when one period, the one in the fields, holds for the
// whole track, so such a file stays byte for byte the old one. Loading without it (an old
// file, one whose trailer is damaged) gives the fields' period to every point.
void SerializeRunPeriods(CStateArchive& ar, CRunPeriods& periods, std::uint32_t nPeriod,
                         std::uint64_t nPoints);
// The marks as those bytes hold them (also after a journal's set-up), and read back from what
// is left of `ar`: false when none are there or they are damaged.
std::vector<std::uint8_t> EncodePeriodMarks(const std::vector<tagPeriodMark>& marks);
// Periods a link can keep: the PLC grants eighths of a millisecond, the window asks 1 to 200.
inline constexpr double kLeastPeriodMs = 0.125;
inline constexpr double kMostPeriodMs = 1000.0;
// False for anything but sound marks; *pSawMagic tells whether the bytes began as marks do.
bool ReadPeriodMarks(CStateArchive& ar, std::vector<tagPeriodMark>& marks,
                     bool* pSawMagic = nullptr);

// A name ending in "data" is the state format, any other CSV (as Export and Import decide).
bool IsStateFormatName(const QString& strPath);

// How a save goes: `step` learns the points written (false cancels); `beforeRename` learns the
// identity the file will have before it replaces the old one (false stops the save).
struct tagStateSaveHooks {
    TrackSaveStep step;
    std::function<bool(const tagFileIdentity&)> beforeRename;
    bool bCancelled = false; // out: the step cancelled it
};

// Writes fields and track to a file through a temporary one renamed over it when complete (a
// pipe or a device in place). False with the path, what failed and why in `fault`.
// `periods` null: the fields' period for every point.
bool SaveStateFile(const QString& strPath, tagStateFields& fields, const CTrackStore& track,
                   tagStorageFault& fault, tagStateSaveHooks* hooks = nullptr,
                   const CRunPeriods* periods = nullptr);
// Reads a whole state file, appending its points to `track` (onLoaded after each batch); false
// with the path and the reason. What was read before a failure stays.
// `periods`, when given, gets the period of each run.
bool LoadStateFile(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                   tagStorageFault& fault, const TrackBatchLoaded& onLoaded = {},
                   CRunPeriods* periods = nullptr);
