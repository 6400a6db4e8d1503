// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bitmap drawn with one colour keyed out.

#include "ColorRef.h"

#include <QImage>

class QPainter;

class CCISBitmap {
public:
    CCISBitmap() = default;
    virtual ~CCISBitmap();

    // Gives the bitmap its pixels (the counterpart of attaching a bitmap handle).
    void Attach(const QImage& image);
    // Loads the pixels from an image file or resource; nonzero on success.
    int LoadFromFile(const QString& strPath);

    bool IsNull() const { return m_image.isNull(); }
    QSize GetSize() const { return m_image.size(); }

    // Draws the bitmap at its own size with its top-left corner at (x, y), leaving the pixels
    // of the given colour undrawn.
    void DrawTransparent(QPainter& painter, int x, int y, COLORREF crTransparent) const;

private:
    QImage m_image;
    // Keyed copy of the last colour asked for; drawing repeats with the same colour.
    mutable QImage m_keyed;
    mutable COLORREF m_crKeyed = 0;
    mutable bool m_bKeyedValid = false;
};
