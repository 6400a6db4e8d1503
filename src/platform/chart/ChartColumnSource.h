// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of numbers kept outside the chart, one record per row, that series show through two of
// their columns instead of keeping copies: any number of views of one table cost no memory per
// point.

#include <cstddef>
#include <cstdint>
#include <vector>

class CChartColumnSource {
public:
    // Rows that lie one after the other in memory.
    struct Run {
        const char* pRecord = nullptr; // the first row's record
        std::size_t nStride = 0;       // bytes from one record to the next
        std::size_t nRows = 0;         // at least one
    };

    virtual ~CChartColumnSource() = default;
    virtual std::size_t GetRowCount() const = 0;
    // Row `first` (below the row count) and those after it in the same piece of memory.
    virtual Run GetRun(std::size_t first) const = 0;
    // Where a column's value (a double) lies within a record, in bytes.
    virtual std::size_t GetColumnOffset(int nColumn) const = 0;
    // The smallest and largest value of a column; false when there are no rows.
    virtual bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const = 0;
    // Changes whenever rows are taken away or replaced, or another row becomes the first;
    // appending rows leaves it. What a series keeps about the rows (its hit index) holds while
    // it stays.
    virtual std::uint64_t GetRevision() const = 0;
    // Rows (sorted, above 0) that start a line of their own: nothing joins them to the row
    // before. Rows appended may add some; the ones below the row count stay while the
    // revision does.
    virtual const std::vector<std::size_t>& GetBreaks() const {
        static const std::vector<std::size_t> kNone;
        return kNone;
    }
};
