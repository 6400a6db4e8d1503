// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunStarts.h"

// Scans only the points added since the last call, carrying the last index seen over in m_dwLast,
// and starts again when the revision differs or the track is shorter; an equal index also begins a
// run.
const std::vector<std::size_t>& CRunStarts::Update(const CTrackStore& track,
                                                   std::uint64_t nRevision) {
    if (nRevision != m_nRevision || track.GetSize() < m_nScanned) {
        m_starts.clear();
        m_nScanned = 0;
        m_nRevision = nRevision;
    }
    for (std::size_t i = m_nScanned; i < track.GetSize(); ++i) {
        const std::uint32_t index = track[i].dwIndex;
        if (i == 0 || index <= m_dwLast) {
            m_starts.push_back(i);
        }
        m_dwLast = index;
    }
    m_nScanned = track.GetSize();
    return m_starts;
}
