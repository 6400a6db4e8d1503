// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reference path from a file, by its name: ".csv" points joined by lines (the first two
// numbers of each row, in the plane's order), ".dxf" a drawing, anything else G-code.

#include "storage/ReferenceGCode.h"

tagReferenceRead ReadCsvReference(const QByteArray& text);
// The path's reading, or the file that could not be opened (its line 0).
tagReferenceRead ReadReferenceFile(const QString& strPath);
