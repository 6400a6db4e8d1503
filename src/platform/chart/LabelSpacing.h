// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of an axis's labels are drawn: one that would run into the last drawn, or come closer
// to it than a gap, is left out, so that a narrow chart shows every other label, not a smear.

#include <algorithm>

class CLabelSpacing {
public:
    explicit CLabelSpacing(int nGap) : m_nGap(nGap) {}

    // True, and the label [a, b) is drawn, when it keeps the gap to the last drawn.
    bool Take(int a, int b) {
        if (m_bAny && std::max(a, m_nFrom) < std::min(b, m_nTo) + m_nGap) {
            return false;
        }
        m_bAny = true;
        m_nFrom = a;
        m_nTo = b;
        return true;
    }

private:
    int m_nGap;
    bool m_bAny = false; // a label was drawn, from m_nFrom to m_nTo
    int m_nFrom = 0;
    int m_nTo = 0;
};
