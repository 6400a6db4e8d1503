// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a thick polyline straight into a 32-bit image: a square pen of the given width moved
// along each segment pixel by pixel, clipped to a rectangle. Much faster than stroking a long
// wide polyline with QPainter, and it shows the same thing at these widths.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstddef>

// A polyline fed a point at a time. `image` must be Format_RGB32 or Format_ARGB32; segments far
// outside `clip` cost nothing. The pixels are those of the whole polyline drawn at once.
class CLineRaster {
public:
    CLineRaster(QImage& image, const QRect& clip, int width, QRgb color);

    // The first point: nothing is drawn until the line goes on from it.
    void MoveTo(const QPoint& p) {
        m_last = p;
        m_joined = false;
    }
    // Segments from the current point through each of the n points.
    void LinesTo(const QPoint* points, std::size_t n);
    // The colour of the segments drawn from now on.
    void SetColor(QRgb color) { m_color = color | 0xFF000000u; }

private:
    // A joined step of up to kShortReach pixels either way is drawn from a table: the offsets
    // of the pen's square for the pixels it adds (a fixed number, the last one repeated), and
    // the step's own offset. A dense line's steps are mostly this short, and a fixed number of
    // dots keeps the loop free of branches that follow the path.
    static constexpr int kShortReach = 2;
    static constexpr int kShortSide = 2 * kShortReach + 1;
    struct ShortStep {
        qsizetype dots[kShortReach];
        qsizetype move;
    };
    static int ShortIndex(int dx, int dy) {
        return (dy + kShortReach) * kShortSide + dx + kShortReach;
    }

    // kWidth: the pen's width where the loop is made for it, else 0.
    template <int kWidth> void LinesTo(const QPoint* points, std::size_t n);
    void Dot(int x, int y) const; // clipped
    void ClippedSegment(const QPoint& a, const QPoint& b) const;

    uchar* m_bits;
    qsizetype m_stride;
    int m_left, m_top, m_right, m_bottom; // inclusive clip
    int m_lo, m_hi;                       // the pen's square, from the point
    QRgb m_color;
    bool m_empty;
    // No clipping needed within: x - left <= width and y - top <= height, unsigned.
    unsigned m_innerLeft, m_innerTop, m_innerWidth, m_innerHeight;
    std::array<ShortStep, kShortSide * kShortSide> m_steps;
    QPoint m_last;
    bool m_joined = false; // the last segment was drawn whole, its end pixel included
};
