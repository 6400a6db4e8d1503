#pragma once
// Draws a thick polyline straight into a 32-bit image: a square pen of the given width moved
// along each segment pixel by pixel, clipped to a rectangle. Much faster than stroking a long
// wide polyline with QPainter, and it shows the same thing at these widths.

#include <QImage>
#include <QPoint>
#include <QRect>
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

private:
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
    int m_innerLeft, m_innerTop, m_innerRight, m_innerBottom; // no clipping needed in here
    QPoint m_last;
    bool m_joined = false; // the last segment was drawn whole, its end pixel included
};

inline void RasterPolyline(QImage& image, const QRect& clip, const QPoint* points,
                           std::size_t count, int width, QRgb color) {
    if (count < 2) {
        return;
    }
    CLineRaster raster(image, clip, width, color);
    raster.MoveTo(points[0]);
    raster.LinesTo(points + 1, count - 1);
}
