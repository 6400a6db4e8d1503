// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the windows open. The main window: centred, its frame whole on the screen as far as
// it fits. A second window beside the main one: to its right, else to its left, else narrowed
// beside it, else over its chart only, never over the column of its controls (Run/Stop among
// them). Geometry only: every rectangle is a frame (title bar and borders included) in screen
// coordinates.

#include <QPoint>
#include <QRect>
#include <QSize>

// main: the main window's frame; columnLeft: the left edge of its column of controls;
// wanted: the second window's frame size; screen: the available screen area; minimum: the
// smallest frame the second window may take.
QRect PlaceBeside(const QRect& main, int columnLeft, const QSize& wanted, const QRect& screen,
                  const QSize& minimum);

// The top left of a frame of `frame` size centred on `screen`, never above or left of it.
QPoint PlaceCentred(const QSize& frame, const QRect& screen);
