// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceFile.h"

#include "storage/ReferenceDxf.h"

#include <QFile>

#include <cmath>

// Turns a reference file into a path of elements, or into a fault that says why it was refused.
// ReadReferenceFile loads the whole file and picks the parser by the name's ending, in any case; a
// name with neither known ending is read as G-code. The CSV reader first gathers points with their
// line numbers, then joins neighbours with straight lines, and sets bOk only once both passes
// succeed.
tagReferenceRead ReadCsvReference(const QByteArray& text) {
    tagReferenceRead out;
    const QList<QByteArray> lines = text.split('\n');
    std::vector<kestrace::analysis::RefPoint> points;
    std::vector<int> pointLines; // each point's line in the file, 1 the first
    for (int ln = 0; ln < lines.size(); ++ln) {
        const QByteArray line = lines[ln].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(line.contains(';') ? ';' : ',');
        bool okH = false;
        bool okV = false;
        const double h = fields.value(0).trimmed().toDouble(&okH);
        // A single field leaves okV false, so the row is refused; fields after the second are
        // ignored.
        const double v = fields.size() > 1 ? fields[1].trimmed().toDouble(&okV) : 0.0;
        if (okH && okV && std::isfinite(h) && std::isfinite(v)) {
            points.push_back({h, v});
            pointLines.push_back(ln + 1);
            continue;
        }
        // Only the file's very first line may be a header: after a blank line it is refused.
        if (points.empty() && ln == 0) {
            continue; // a header
        }
        out.fault = kestrace::analysis::MakeRefFault(
            kestrace::analysis::RefFaultKind::CsvNotTwoNumbers, {QString::fromUtf8(line.left(60))});
        out.fault.nLine = ln + 1;
        return out;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].h != points[i - 1].h || points[i].v != points[i - 1].v) {
            auto e = kestrace::analysis::MakeLine(points[i - 1], points[i]);
            e.nSourceLine = pointLines[i];
            if (auto fault = kestrace::analysis::GeometryFault(e); fault.IsSet()) {
                // A refused file hands back no partial path.
                out.path.elements.clear();
                out.fault = fault;
                out.fault.ePart = kestrace::analysis::RefPart::LineToPoint;
                out.fault.nLine = e.nSourceLine;
                return out;
            }
            out.path.elements.push_back(e);
        }
    }
    // Reached with no points, one point, or the same point repeated.
    if (out.path.elements.empty()) {
        out.fault =
            kestrace::analysis::MakeRefFault(kestrace::analysis::RefFaultKind::CsvTooFewPoints);
        return out;
    }
    // A lap recorded and saved as points carries the recording's noise: the walk along it
    // looks past wiggles of that size.
    out.path.dResolution = kestrace::analysis::PointsResolution(points);
    out.bOk = true;
    return out;
}

tagReferenceRead ReadReferenceFile(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        tagReferenceRead out;
        out.fault = kestrace::analysis::MakeRefFault(
            kestrace::analysis::RefFaultKind::FileNotOpened, {strPath, file.errorString()});
        return out;
    }
    const QByteArray text = file.readAll();
    if (strPath.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        return ReadCsvReference(text);
    }
    if (strPath.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) {
        return ReadDxfReference(text);
    }
    return ReadGCodeReference(text);
}
