// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the runs of a track begin: each Run (and each trigger capture) starts its sample
// indexes again, so a run begins where the index does not rise.

#include "acquisition/TrackItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions where a run begins (the first is 0), kept up to date as points are appended;
// found again from the start when the track is replaced or trimmed.
class CRunStarts {
public:
    const std::vector<std::size_t>& Update(const CTrackStore& track, std::uint64_t nRevision);

private:
    std::vector<std::size_t> m_starts;
    std::size_t m_nScanned = 0;
    std::uint64_t m_nRevision = ~std::uint64_t(0);
    std::uint32_t m_dwLast = 0;
};
