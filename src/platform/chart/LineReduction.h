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

// Builds the polyline of points fed in order: a column of consecutive points gives its first
// point, then, if it had more than one, its lowest and highest pixel and its last point where
// they differ.
class CPolylineBuilder {
public:
    explicit CPolylineBuilder(std::vector<QPoint>& out) : m_out(out) {}

    void Add(const QPoint& p) {
        if (m_inColumn > 0 && p.x() == m_columnX) {
            m_minY = p.y() < m_minY ? p.y() : m_minY;
            m_maxY = p.y() > m_maxY ? p.y() : m_maxY;
            m_lastY = p.y();
            ++m_inColumn;
            return;
        }
        EndColumn();
        m_columnX = p.x();
        m_firstY = m_minY = m_maxY = m_lastY = p.y();
        m_inColumn = 1;
        m_out.push_back(p);
    }
    void Finish() {
        EndColumn();
        m_inColumn = 0;
    }

private:
    void EndColumn() {
        if (m_inColumn <= 1) {
            return;
        }
        int previousY = m_firstY;
        if (m_maxY != m_firstY) {
            m_out.emplace_back(m_columnX, m_maxY);
            previousY = m_maxY;
        }
        if (m_minY < m_firstY) {
            m_out.emplace_back(m_columnX, m_minY);
            previousY = m_minY;
        }
        if (m_lastY != previousY) {
            m_out.emplace_back(m_columnX, m_lastY);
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
