// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reference path from G-code: G0, G1, G2, G3 (centre by I/J/K or radius R), the plane
// (G17 XY, G18 ZX, G19 YZ), absolute and incremental (G90, G91), inches and millimetres (G20,
// G21: the path is kept in millimetres), comments in parentheses or after a semicolon, line
// numbers. Words that do not move the tool (F, S, T, M, O) are passed over and named in the
// notes; any other G code, or a word that cannot be read, stops the reading with its line.

#include "analysis/ReferencePath.h"

#include <QString>
#include <QStringList>

#include <vector>

// The most points and elements a reference may hold: a count a file claims beyond it is
// refused before anything is made for it.
inline constexpr long long kMaxReferenceItems = 10000000;

struct tagReferenceRead {
    bool bOk = false;
    kestrace::analysis::ReferencePath path;
    kestrace::analysis::RefFault fault;              // what could not be read, with its line
    std::vector<kestrace::analysis::RefFault> notes; // what was passed over, "line 3: M3"

    // In English, for the log and the command line.
    QString Error() const { return fault.Describe(); }
    QStringList Notes() const;
};

tagReferenceRead ReadGCodeReference(const QByteArray& text);
