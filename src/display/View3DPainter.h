// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3-D view's picture: the track's points through the camera onto the plot, reduced and
// drawn as the chart draws its line (every ReductionStep-th point, the same pixel maps and
// the same pen), runs not joined, in one colour or coloured by speed, age or index; and the
// box of the track's values with ticks and the channels' names.

#include "RunStarts.h"
#include "View3DCamera.h"
#include "acquisition/RunPeriods.h"
#include "acquisition/TrackItem.h"
#include "platform/chart/ChartAxis.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

enum class EnumView3DColoring { Track, Speed, Age, Index };

struct tagView3DStyle {
    QRgb color = 0xFF0000FFu;
    int nWidth = 2;
    EnumView3DColoring eColoring = EnumView3DColoring::Track;
    CRunPeriods periods; // each run's; when one is not known the sample is the unit of time
};

// The visited points of a track as pixels, ready to draw.
struct tagView3DPath {
    std::vector<QPoint> pixels;
    std::vector<std::uint8_t> starts; // 1: a run begins here (not joined to the point before)
    std::vector<QRgb> colors;         // empty: the style's colour
    bool bScale = false;              // the colours' scale, when coloured
    double dLow = 0.0, dHigh = 0.0;
};

// Projects and maps the visited points of `track` into `path` (its vectors reused).
void ProjectTrack3D(const CTrackStore& track, const std::vector<std::size_t>& runStarts,
                    const CView3DCamera& camera, const AxisPixelMap& h, const AxisPixelMap& v,
                    const tagView3DStyle& style, tagView3DPath& path);
// Draws the path: straight into the pixels when the painter paints an image one to one (as
// the chart's line is drawn), else as polylines (an SVG picture).
void DrawPath3D(QPainter& painter, const QRect& plot, const tagView3DPath& path,
                const tagView3DStyle& style);
// The box's edges in grey, ticks and values along one edge of each channel (the lowest on the
// screen, the leftmost for an upright one), and the channel's name past its end.
void DrawBox3D(QPainter& painter, const QRect& plot, const CView3DCamera& camera,
               const AxisPixelMap& h, const AxisPixelMap& v, const tagBox3& box,
               const QString (&names)[3]);
