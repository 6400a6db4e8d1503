#pragma once
// Draws a thick polyline straight into a 32-bit image: a square pen of the given width moved
// along each segment pixel by pixel, clipped to a rectangle. Much faster than stroking a long
// wide polyline with QPainter, and it shows the same thing at these widths.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>

// `image` must be Format_RGB32 or Format_ARGB32. Segments far outside `clip` cost nothing.
void RasterPolyline(QImage& image, const QRect& clip, const QPoint* points, std::size_t count,
                    int width, QRgb color);
