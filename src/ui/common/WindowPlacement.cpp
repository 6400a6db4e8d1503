// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect& main, int columnLeft, const QSize& wanted, const QRect& screen,
                  const QSize& minimum) {
    constexpr int kGap = 8;
    // As tall as wanted, at least its smallest, but never taller than the screen.
    const int height = std::min(std::max(wanted.height(), minimum.height()), screen.height());
    const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - height);
    const int rightRoom = screen.right() - main.right() - kGap;
    const int leftRoom = main.left() - kGap - screen.left();
    // Beside, whole, on whichever side has room; else narrowed on the roomier side.
    if (rightRoom >= wanted.width()) {
        return {main.right() + 1 + kGap, top, wanted.width(), height};
    }
    if (leftRoom >= wanted.width()) {
        return {main.left() - kGap - wanted.width(), top, wanted.width(), height};
    }
    if (std::max(rightRoom, leftRoom) >= minimum.width()) {
        return rightRoom >= leftRoom ? QRect(main.right() + 1 + kGap, top, rightRoom, height)
                                     : QRect(screen.left(), top, leftRoom, height);
    }
    // Over the chart, from the screen's left edge: the column of controls stays in sight.
    const int room = std::min(columnLeft - kGap, screen.right() + 1) - screen.left();
    const int width =
        std::min(std::max(minimum.width(), std::min(wanted.width(), room)), screen.width());
    return {screen.left(), top, width, height};
}

QPoint PlaceCentred(const QSize& frame, const QRect& screen) {
    return {screen.left() + std::max(0, (screen.width() - frame.width()) / 2),
            screen.top() + std::max(0, (screen.height() - frame.height()) / 2)};
}
