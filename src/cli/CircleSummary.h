#pragma once
// The circle test of a track file as `kestrace-cli circle` prints it: plain lines or JSON.

#include "analysis/CircleTest.h"

#include <QString>

QString CircleText(const kestrace::analysis::CircleResult& circle, int nPlane);
QString CircleJson(const kestrace::analysis::CircleResult& circle, int nPlane);
