// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/CISBitmap.h"
#include "lib/support/ColorRefQt.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Paints a 3 by 2 image onto a white canvas and reads single pixels back, which pins down where
// the bitmap lands and which colour is left out. A second test checks how colours are packed into
// an integer.
TEST(CISBitmap, DrawsAtItsOwnSizeLeavingTheKeyColourUndrawn) {
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 255)); // magenta key
    source.setPixel(0, 0, qRgb(128, 128, 128));
    source.setPixel(2, 1, qRgb(0, 0, 255));

    CCISBitmap bitmap;
    EXPECT_TRUE(bitmap.IsNull());
    bitmap.Attach(source);
    EXPECT_EQ(bitmap.GetSize(), QSize(3, 2));

    QImage canvas(6, 4, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // Source pixel (x, y) lands at (2 + x, 1 + y), so the blue one at (2, 1) is expected at
        // (4, 2).
        bitmap.DrawTransparent(painter, 2, 1, MakeColorRef(255, 0, 255));
    }
    EXPECT_EQ(canvas.pixel(2, 1), qRgb(128, 128, 128));
    EXPECT_EQ(canvas.pixel(4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(3, 1), qRgb(255, 255, 255)); // keyed out
    EXPECT_EQ(canvas.pixel(5, 3), qRgb(255, 255, 255)); // outside the bitmap
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 255, 255));

    // Another key colour leaves magenta drawn and removes grey.
    {
        QPainter painter(&canvas);
        // Paints over the first result, so the magenta of source pixel (1, 0) now replaces the
        // white at (3, 1).
        bitmap.DrawTransparent(painter, 2, 1, MakeColorRef(128, 128, 128));
    }
    EXPECT_EQ(canvas.pixel(3, 1), qRgb(255, 0, 255));
}

TEST(CISBitmap, ColorRefKeepsRedInTheLowestByte) {
    // From the lowest byte up: red 0xFF, green 0x80, blue 0x00.
    EXPECT_EQ(MakeColorRef(255, 128, 0), 0x0080FFu);
    EXPECT_EQ(ColorRefToQColor(0x0080FF), QColor(255, 128, 0));
    EXPECT_EQ(QColorToColorRef(QColor(1, 2, 3)), 0x030201u);
}

} // namespace
