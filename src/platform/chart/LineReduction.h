#pragma once
// Reduces a long line to what the pixels can show: only every k-th point of a long series is
// visited, and consecutive points on one pixel column give at most four polyline points.

#include <QPoint>
#include <cstddef>
#include <vector>

inline constexpr std::size_t kReductionThreshold = 50000;

// The step between visited points of a series of `count` points.
inline std::size_t ReductionStep(std::size_t count) {
    const std::size_t n = count > 0 ? count - 1 : 0;
    return n > kReductionThreshold ? n / kReductionThreshold : 1;
}

// Appends the polyline of points 0, step, 2 step, ... (below count) to `out`, with pixelOf(i)
// giving the pixel of point i. A column of consecutive points gives its first point, then,
// if it had more than one, its lowest and highest pixel and its last point where they differ.
template <class PixelOf>
void BuildPolyline(std::size_t count, std::size_t step, PixelOf&& pixelOf,
                   std::vector<QPoint>& out) {
    if (count == 0 || step == 0) {
        return;
    }
    int columnX = 0;
    int firstY = 0;
    int minY = 0;
    int maxY = 0;
    int lastY = 0;
    std::size_t inColumn = 0;

    auto endColumn = [&]() {
        if (inColumn <= 1) {
            return;
        }
        int previousY = firstY;
        if (maxY != firstY) {
            out.emplace_back(columnX, maxY);
            previousY = maxY;
        }
        if (minY < firstY) {
            out.emplace_back(columnX, minY);
            previousY = minY;
        }
        if (lastY != previousY) {
            out.emplace_back(columnX, lastY);
        }
    };

    for (std::size_t i = 0; i < count; i += step) {
        const QPoint p = pixelOf(i);
        if (inColumn > 0 && p.x() == columnX) {
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
            lastY = p.y();
            ++inColumn;
            continue;
        }
        endColumn();
        columnX = p.x();
        firstY = minY = maxY = lastY = p.y();
        inColumn = 1;
        out.push_back(p);
    }
    endColumn();
}
