// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect& main, int buttonsLeft, const QSize& wanted, const QRect& screen,
                  const QSize& minimum) {
    constexpr int kGap = 8;
    const int height = std::clamp(wanted.height(), minimum.height(), screen.height());
    const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - height);
    // Beside, whole, on whichever side has room.
    if (main.right() + kGap + wanted.width() <= screen.right() + 1) {
        return {main.right() + 1 + kGap, top, wanted.width(), height};
    }
    if (main.left() - kGap - wanted.width() >= screen.left()) {
        return {main.left() - kGap - wanted.width(), top, wanted.width(), height};
    }
    // Narrower, so that the buttons stay in sight; from the screen's left edge.
    const int room = buttonsLeft - kGap - screen.left();
    const int width = std::max(minimum.width(), std::min(wanted.width(), room));
    return {screen.left(), top, width, height};
}
