// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a journal back: its records applied in order to the state they follow, one record
// in memory at a time, so that a journal of any size needs the memory of the track it leaves.

#include "StateDocument.h"
#include "lib/support/FileIdentity.h"
#include "lib/support/StorageFault.h"

#include <QString>
#include <cstdint>

namespace kestrace::journal {

// What the records do, in their order.
class CReplayTarget {
public:
    virtual ~CReplayTarget() = default;
    virtual void OnFields(const tagStateFields& fields) = 0;
    virtual void OnClear() = 0;
    // bLimit: points decoded during a run, after which the track's limit applies.
    virtual void OnPoints(const tagTrackItem* items, std::size_t n, bool bLimit) = 0;
    // The period of the points from nBack points before the track's end on (0: the points
    // that follow), after the set-up it came with.
    virtual void OnPeriod(std::uint64_t nBack, double dPeriodMs) = 0;
};

// The track's position of a mark counted back from its end.
inline std::uint64_t MarkPosition(std::uint64_t nBack, std::uint64_t nTrackSize) {
    return nBack < nTrackSize ? nTrackSize - nBack : 0;
}

struct tagReplayResult {
    bool bJournal = false;    // the file is a journal of this version
    bool bBaseFound = false;  // the records for the given state file were found
    std::size_t nRecords = 0; // applied
    std::size_t nPoints = 0;  // applied since the last clear
    // What those points came in: runs recorded (a part of one counts) and imports.
    std::size_t nRuns = 0;
    std::size_t nImports = 0;
    std::uint64_t nLostPoints = 0; // in damaged stretches
    bool bTorn = false;            // the last record was cut short
    std::uint64_t nTornPoints = 0; // in the record cut short
    // An import whose points did not all reach the journal is left out whole: the track
    // before it stays. The points it was to bring (of the last such import).
    std::uint64_t nUnfinishedImportPoints = 0;
    bool bUnfinishedAtEnd = false; // that import runs to the end (a torn tail is part of it)
    std::uint64_t nValidEnd = 0;   // after the last intact record
};

// Applies the records that follow `base` (the version of the state file the journal is
// merged into; every record when null). False when the file cannot be read or is no journal,
// with the reason.
bool ReplayJournal(const QString& strPath, const tagFileIdentity* base, CReplayTarget& target,
                   tagReplayResult& result, tagStorageFault& fault);

// A journal read on its own (the command line): the set-up it last recorded and its points.
bool LoadJournalTrack(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                      tagReplayResult& result, tagStorageFault& fault,
                      CRunPeriods* periods = nullptr);

} // namespace kestrace::journal
