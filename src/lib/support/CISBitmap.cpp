// SPDX-License-Identifier: GPL-3.0-or-later
#include "CISBitmap.h"
#include "lib/support/ColorRefQt.h"

#include <QPainter>

// Keeps the original pixels and, beside them, a copy in which one colour is transparent. Attach
// and a successful LoadFromFile replace the original and mark the copy stale. DrawTransparent
// rebuilds the copy when it is stale or another colour is asked for, then paints it.
CCISBitmap::~CCISBitmap() = default;

void CCISBitmap::Attach(const QImage& image) {
    m_image = image;
    m_bKeyedValid = false;
}

int CCISBitmap::LoadFromFile(const QString& strPath) {
    QImage image;
    if (!image.load(strPath)) {
        return 0;
    }
    Attach(image);
    return 1;
}

void CCISBitmap::DrawTransparent(QPainter& painter, int x, int y, COLORREF crTransparent) const {
    if (m_image.isNull()) {
        return;
    }
    if (!m_bKeyedValid || m_crKeyed != crTransparent) {
        m_keyed = m_image.convertToFormat(QImage::Format_ARGB32);
        // Alpha is masked off here and in the comparison, so a pixel matches by red, green and
        // blue alone.
        const QRgb key = ColorRefToQColor(crTransparent).rgb() & RGB_MASK;
        for (int row = 0; row < m_keyed.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(m_keyed.scanLine(row));
            for (int col = 0; col < m_keyed.width(); ++col) {
                if ((line[col] & RGB_MASK) == key) {
                    line[col] = 0;
                }
            }
        }
        m_crKeyed = crTransparent;
        m_bKeyedValid = true;
    }
    painter.drawImage(x, y, m_keyed);
}
