// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A series' own points as a column source (X column 0, Y column 1), with their extents kept as
// points arrive: a series reads every table, its own or another's, the same way.

#include "ChartColumnSource.h"
#include "PointStore.h"
#include "lib/support/FiniteExtent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

class CPointColumns : public CChartColumnSource {
public:
    std::size_t GetRowCount() const override { return m_points.GetSize(); }
    Run GetRun(std::size_t first) const override {
        Run run;
        run.pRecord = reinterpret_cast<const char*>(m_points.RunAt(first, run.nRows));
        run.nStride = sizeof(SChartXYPoint);
        return run;
    }
    std::size_t GetColumnOffset(int nColumn) const override {
        return nColumn == 1 ? offsetof(SChartXYPoint, Y) : offsetof(SChartXYPoint, X);
    }
    bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const override {
        if (m_points.IsEmpty() || nColumn < 0 || nColumn > 1 ||
            !(m_dMin[nColumn] <= m_dMax[nColumn])) {
            return false; // no point, or none with a finite value here
        }
        dMin = m_dMin[nColumn];
        dMax = m_dMax[nColumn];
        return true;
    }

    std::uint64_t GetRevision() const override { return m_nRevision; }

    std::size_t GetCapacity() const { return m_points.GetCapacity(); }
    void Add(double dX, double dY) {
        Extend(dX, dY, m_points.IsEmpty());
        m_points.Add(SChartXYPoint{dX, dY});
    }
    void RemoveAll() {
        m_points.RemoveAll();
        ++m_nRevision;
    }
    // Takes `other`'s points and extents in place of these, as a new revision.
    void Replace(CPointColumns&& other) {
        const std::uint64_t revision =
            (m_nRevision > other.m_nRevision ? m_nRevision : other.m_nRevision) + 1;
        m_points = std::move(other.m_points);
        m_dMin[0] = other.m_dMin[0], m_dMin[1] = other.m_dMin[1];
        m_dMax[0] = other.m_dMax[0], m_dMax[1] = other.m_dMax[1];
        m_nRevision = revision;
        other.RemoveAll();
    }
    // Drops the n oldest points; the extents of the rest.
    void RemoveFirst(std::size_t n) {
        m_points.RemoveFirst(n);
        ++m_nRevision;
        bool first = true;
        m_points.ForEach([&](const SChartXYPoint& p) {
            Extend(p.X, p.Y, first);
            first = false;
        });
    }

private:
    // Over the finite values: a NaN or an infinity is drawn as a break, never framed.
    void Extend(double dX, double dY, bool bFirst) {
        if (bFirst) {
            m_dMin[0] = m_dMin[1] = HUGE_VAL;
            m_dMax[0] = m_dMax[1] = -HUGE_VAL;
        }
        if (std::fabs(dX + dY) < HUGE_VAL) [[likely]] { // neither is NaN or infinite
            m_dMin[0] = dX < m_dMin[0] ? dX : m_dMin[0];
            m_dMax[0] = dX > m_dMax[0] ? dX : m_dMax[0];
            m_dMin[1] = dY < m_dMin[1] ? dY : m_dMin[1];
            m_dMax[1] = dY > m_dMax[1] ? dY : m_dMax[1];
            return;
        }
        TakeFinite(dX, m_dMin[0], m_dMax[0]);
        TakeFinite(dY, m_dMin[1], m_dMax[1]);
    }

    CPointStore m_points;
    double m_dMin[2] = {0, 0};
    double m_dMax[2] = {0, 0};
    std::uint64_t m_nRevision = 0;
};
