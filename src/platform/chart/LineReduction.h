// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reduces a long line to what the pixels can show: only every k-th point of a long series is
// visited, and consecutive points on one pixel column give at most four polyline points.

#include <QPoint>
#include <algorithm>
#include <cstddef>
#include <vector>

inline constexpr std::size_t kReductionThreshold = 50000;

// The step between visited points of a series of `count` points.
inline std::size_t ReductionStep(std::size_t count) {
    const std::size_t n = count > 0 ? count - 1 : 0;
    return n > kReductionThreshold ? n / kReductionThreshold : 1;
}

// Builds the polyline of points fed in order: a column of consecutive points gives its first
// point, then, if it had more than one, its lowest and highest pixel and its last point where
// they differ.
class CPolylineBuilder {
public:
    explicit CPolylineBuilder(std::vector<QPoint>& out) : m_out(out) {}

    void Add(const QPoint& p) { AddMany(&p, 1); }
    // The same as Add for each, with the column's state kept in registers.
    void AddMany(const QPoint* points, std::size_t n) {
        int columnX = m_columnX, firstY = m_firstY, minY = m_minY, maxY = m_maxY;
        int lastY = m_lastY;
        std::size_t inColumn = m_inColumn;
        std::vector<QPoint>& out = m_out;
        // A point gives at most four; grown by doubling, so that adding one at a time stays
        // linear.
        if (out.capacity() < out.size() + 4 * n) {
            out.reserve(std::max(2 * out.capacity(), out.size() + 4 * n));
        }
        for (std::size_t k = 0; k < n; ++k) {
            const int x = points[k].x();
            const int y = points[k].y();
            if (inColumn > 0 && x == columnX) {
                minY = y < minY ? y : minY;
                maxY = y > maxY ? y : maxY;
                lastY = y;
                ++inColumn;
                continue;
            }
            if (inColumn > 1) {
                EndColumn(out, columnX, firstY, minY, maxY, lastY);
            }
            columnX = x;
            firstY = minY = maxY = lastY = y;
            inColumn = 1;
            out.emplace_back(x, y);
        }
        m_columnX = columnX;
        m_firstY = firstY;
        m_minY = minY;
        m_maxY = maxY;
        m_lastY = lastY;
        m_inColumn = inColumn;
    }
    void Finish() {
        if (m_inColumn > 1) {
            EndColumn(m_out, m_columnX, m_firstY, m_minY, m_maxY, m_lastY);
        }
        m_inColumn = 0;
    }

private:
    static void EndColumn(std::vector<QPoint>& out, int columnX, int firstY, int minY, int maxY,
                          int lastY) {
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
    }

    std::vector<QPoint>& m_out;
    int m_columnX = 0;
    int m_firstY = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_lastY = 0;
    std::size_t m_inColumn = 0;
};

// Appends the polyline of points 0, step, 2 step, ... (below count) to `out`, with pixelOf(i)
// giving the pixel of point i.
template <class PixelOf>
void BuildPolyline(std::size_t count, std::size_t step, PixelOf&& pixelOf,
                   std::vector<QPoint>& out) {
    if (count == 0 || step == 0) {
        return;
    }
    CPolylineBuilder builder(out);
    for (std::size_t i = 0; i < count; i += step) {
        builder.Add(pixelOf(i));
    }
    builder.Finish();
}
