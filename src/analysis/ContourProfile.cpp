// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContourProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrace::analysis {

// Folds errors into per-stretch bounds that start inverted, at plus and minus infinity. Add finds
// the one stretch for a position and widens its bounds; Stretches skips those still inverted. A
// length that is not positive leaves no stretches, so Add then does nothing.
CContourProfile::CContourProfile(double dLength, std::size_t nStretches)
    : m_dLength(dLength > 0.0 ? dLength : 0.0),
      m_min(m_dLength > 0.0 ? nStretches : 0, std::numeric_limits<double>::infinity()),
      m_max(m_min.size(), -std::numeric_limits<double>::infinity()) {}

void CContourProfile::Add(double dAlong, double dError) {
    if (m_min.empty() || !std::isfinite(dAlong) || !std::isfinite(dError)) {
        return;
    }
    const double at = std::clamp(dAlong / m_dLength, 0.0, 1.0) * double(m_min.size());
    // With length 100 and 4 stretches, position 100 scales to 4.0 and is held to stretch 3.
    const std::size_t k = std::min(m_min.size() - 1, std::size_t(at));
    m_min[k] = std::min(m_min[k], dError);
    m_max[k] = std::max(m_max[k], dError);
}

std::vector<CContourProfile::Stretch> CContourProfile::Stretches() const {
    std::vector<Stretch> out;
    const double width = m_min.empty() ? 0.0 : m_dLength / double(m_min.size());
    for (std::size_t k = 0; k < m_min.size(); ++k) {
        if (m_min[k] <= m_max[k]) {
            out.push_back({(double(k) + 0.5) * width, m_min[k], m_max[k]});
        }
    }
    return out;
}

} // namespace kestrace::analysis
