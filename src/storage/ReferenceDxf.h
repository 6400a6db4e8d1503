// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reference path from a DXF drawing, read by dxflib: LINE, ARC, CIRCLE and LWPOLYLINE (with
// bulges) in the XY plane, chained end to end in the order the drawing allows (an element
// turned round where its end meets the path). The file's group-code structure is checked
// first, so that a damaged file is refused with its line.

#include "storage/ReferenceGCode.h"

tagReferenceRead ReadDxfReference(const QByteArray& bytes);
