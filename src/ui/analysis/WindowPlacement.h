// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a second window opens beside the main one: to its right, else to its left, else over
// its chart only, never over the column of its buttons (Run/Stop among them). Geometry only.

#include <QRect>

// main: the main window's frame; buttonsLeft: the left edge of its button column, in screen
// coordinates; wanted: the second window's size; screen: the available screen area;
// minimum: the smallest size the second window may take.
QRect PlaceBeside(const QRect& main, int buttonsLeft, const QSize& wanted, const QRect& screen,
                  const QSize& minimum);
