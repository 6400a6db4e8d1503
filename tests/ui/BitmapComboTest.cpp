// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BitmapCombo.h"
#include "lib/support/CISBitmap.h"

#include <QAbstractItemView>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A bitmap of one colour with a magenta (transparent) left column.
CCISBitmap Bitmap(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < h; ++y) {
        image.setPixelColor(0, y, QColor(255, 0, 255));
    }
    CCISBitmap bitmap;
    bitmap.Attach(image);
    return bitmap;
}

// Item nIndex drawn into a 120 x 30 image on grey.
QImage Draw(const CBitmapCombo& combo, int index, int state) {
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter p(&image);
    combo.DrawItem(p, image.rect(), index, state);
    return image;
}

int CountColour(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour;
        }
    }
    return n;
}

TEST(BitmapCombo, HeightsFollowTheTallestBitmap) {
    CBitmapCombo combo;
    CCISBitmap plug = Bitmap(18, 16, Qt::blue);
    CCISBitmap tall = Bitmap(10, 30, Qt::red);
    EXPECT_EQ(combo.AddBitmap(&plug, QStringLiteral("COM1")), 0);
    EXPECT_EQ(combo.ItemHeight(), 22);
    EXPECT_EQ(combo.InsertBitmap(0, &tall, QStringLiteral("COM2")), 0);
    EXPECT_EQ(combo.InsertBitmap(5, &tall, QStringLiteral("COM9")), -1);
    EXPECT_EQ(combo.m_nItemWidth, 18);
    EXPECT_EQ(combo.ItemHeight(), 36);
    // Every item, the one added first too, takes the new height.
    EXPECT_EQ(combo.view()->sizeHintForRow(1), 36);
}

TEST(BitmapCombo, DrawingRules) {
    CBitmapCombo combo;
    CCISBitmap plug = Bitmap(18, 16, Qt::blue);
    combo.AddBitmap(&plug, QStringLiteral("COM1"));
    combo.AddBitmap(&plug, QString());
    combo.AddBitmap(nullptr, QStringLiteral("no data"));
    const QColor highlight = combo.palette().color(QPalette::Highlight);
    const QColor blue(Qt::blue);

    const QImage selected = Draw(combo, 0, CBitmapCombo::ITEM_SELECTED);
    EXPECT_EQ(CountColour(selected, blue), 17 * 16); // the magenta column stays undrawn
    EXPECT_GT(CountColour(selected, highlight), 1000);
    EXPECT_EQ(selected.pixelColor(3, 7), blue); // at left + 2, centred on the item height

    const QImage centred = Draw(combo, 1, 0);
    EXPECT_EQ(centred.pixelColor(60, 15), blue); // empty text: the bitmap in the middle
    EXPECT_NE(centred.pixelColor(3, 15), blue);

    const QImage empty = Draw(combo, 2, CBitmapCombo::ITEM_SELECTED);
    EXPECT_EQ(CountColour(empty, highlight), 120 * 30); // only the background

    const QImage disabled =
        Draw(combo, 0, CBitmapCombo::ITEM_DISABLED | CBitmapCombo::ITEM_SELECTED);
    EXPECT_EQ(CountColour(disabled, highlight), 0); // no highlight when disabled
    EXPECT_EQ(CountColour(disabled, blue), 17 * 16);
    EXPECT_EQ(disabled.pixelColor(100, 2), QColor(128, 128, 128)); // no background fill
}

} // namespace
