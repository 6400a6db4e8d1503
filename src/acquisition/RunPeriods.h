// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sampling period of each run of a track: a mark at the position of a run's first point,
// holding for every point up to the next mark. A run of the window may hold several runs of
// indexes (a trigger's captures), all taken at its period. 0 is a period not known (a CSV
// track keeps none).

#include <cstddef>
#include <cstdint>
#include <vector>

struct tagPeriodMark {
    std::uint64_t nFirst = 0; // track position of the first point taken at this period
    double dPeriodMs = 0.0;   // 0: not known
    bool operator==(const tagPeriodMark&) const = default;
};

// What the points of a stretch were taken at: one period, none known, or several.
struct tagStretchPeriod {
    double dPeriodMs = 0.0; // when one holds for the whole stretch; 0 otherwise
    bool bMixed = false;    // the stretch spans runs of different periods
};

class CRunPeriods {
public:
    const std::vector<tagPeriodMark>& Marks() const { return m_marks; }
    bool IsEmpty() const { return m_marks.empty(); }
    // Every run's period is known (none is a CSV track's).
    bool AllKnown() const;

    // Points from `nPosition` on are taken at dPeriodMs. A mark at the same position (a run
    // that brought no point) gives way to it; one that says the same adds nothing.
    void Begin(std::uint64_t nPosition, double dPeriodMs);
    // The n oldest points are gone: positions move down, a run cut at its start keeps its mark.
    void DropFirst(std::uint64_t n);
    void Clear() { m_marks.clear(); }

    // The period of the point at `nPosition`; 0 when not known.
    double At(std::uint64_t nPosition) const;
    // The period of the points nFirst to nLast (both inclusive).
    tagStretchPeriod Over(std::uint64_t nFirst, std::uint64_t nLast) const;

private:
    std::vector<tagPeriodMark> m_marks; // ascending positions, the first at 0 when any
};
