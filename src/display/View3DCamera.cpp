// SPDX-License-Identifier: GPL-3.0-or-later
#include "View3DCamera.h"

#include "AxisRangeFraming.h"

#include <algorithm>
#include <cmath>

namespace {

using Row = std::array<double, 3>;

Row Cross(const Row& a, const Row& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Row& a, const Row& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A zero-length vector becomes the X axis rather than a division by zero, which would fill the
// rotation with NaN.
Row Unit(const Row& a) {
    const double n = std::sqrt(Dot(a, a));
    return n > 0 ? Row{a[0] / n, a[1] / n, a[2] / n} : Row{1, 0, 0};
}

} // namespace

// Only the rotation changes here. The screen range stays as it was, so fitting the box to the new
// face takes a call of Frame() afterwards.
void CView3DCamera::SetFace(EnumFace eFace) {
    // Right and up on the screen; the third row points at the eye.
    Row right{1, 0, 0};
    Row up{0, 1, 0};
    switch (eFace) {
    case FACE_POS_X:
        right = {0, 1, 0}, up = {0, 0, 1};
        break;
    case FACE_NEG_X:
        right = {0, -1, 0}, up = {0, 0, 1};
        break;
    case FACE_POS_Y:
        right = {-1, 0, 0}, up = {0, 0, 1};
        break;
    case FACE_NEG_Y:
        right = {1, 0, 0}, up = {0, 0, 1};
        break;
    case FACE_NEG_Z:
        right = {1, 0, 0}, up = {0, -1, 0};
        break;
    case FACE_ISO:
        // The eye on the (1, 1, 1) diagonal, Z up.
        right = Unit({-1, 1, 0});
        up = Unit({-1, -1, 2});
        break;
    case FACE_POS_Z:
    default:
        break;
    }
    // Right cross up points at the eye: for FACE_POS_X, (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    // Swapping the factors would reverse the depth.
    m_rot = {right, up, Cross(right, up)};
    UpdateCentre();
}

// Has to follow every change of m_rot or m_centre, because the perspective branch of Project()
// scales about the centre and then adds these two back.
void CView3DCamera::UpdateCentre() {
    m_centreH = Dot(m_rot[0], {m_centre.x, m_centre.y, m_centre.z});
    m_centreV = Dot(m_rot[1], {m_centre.x, m_centre.y, m_centre.z});
}

void CView3DCamera::Frame(const tagBox3& box, int nPlotWidth, int nPlotHeight) {
    m_centre = box.Centre();
    const double rx = box.hi.x - box.lo.x, ry = box.hi.y - box.lo.y, rz = box.hi.z - box.lo.z;
    const double radius = 0.5 * std::sqrt(rx * rx + ry * ry + rz * rz);
    // From three radii away the nearest corner is enlarged at most 3 / (3 - 1) = 1.5 times and the
    // farthest shrinks to no less than 3 / (3 + 1) = 0.75. The floor keeps the distance above zero
    // for a box that is a single point.
    m_dEye = 3.0 * std::max(radius, 1e-9);
    UpdateCentre();
    double hmin = HUGE_VAL, hmax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    for (int k = 0; k < 8; ++k) {
        double h = 0, v = 0;
        // Each bit of k picks hi or lo on one axis: k = 5 is (hi.x, lo.y, hi.z).
        Project(k & 1 ? box.hi.x : box.lo.x, k & 2 ? box.hi.y : box.lo.y,
                k & 4 ? box.hi.z : box.lo.z, h, v);
        hmin = std::min(hmin, h);
        hmax = std::max(hmax, h);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    const tagAxisFrame f = FrameExtents(hmin, hmax, vmin, vmax, true, nPlotWidth, nPlotHeight);
    SetRange(f.hmin, f.hmax, f.vmin, f.vmax);
}

void CView3DCamera::SetRange(double hmin, double hmax, double vmin, double vmax) {
    m_hmin = hmin;
    m_hmax = hmax;
    m_vmin = vmin;
    m_vmax = vmax;
}

void CView3DCamera::Turn(double dYaw, double dPitch) {
    const double ca = std::cos(dYaw), sa = std::sin(dYaw);
    const double cb = std::cos(dPitch), sb = std::sin(dPitch);
    // In the screen's frame: about its vertical axis (right <- toward the eye), then about its
    // horizontal one (up <- toward the eye).
    Matrix turned;
    for (int c = 0; c < 3; ++c) {
        const double h = m_rot[0][c], v = m_rot[1][c], d = m_rot[2][c];
        const double h1 = ca * h + sa * d;
        const double d1 = -sa * h + ca * d;
        turned[0][c] = h1;
        turned[1][c] = cb * v - sb * d1;
        turned[2][c] = sb * v + cb * d1;
    }
    const double oldH = m_centreH, oldV = m_centreV;
    m_rot = turned;
    Orthonormalize();
    UpdateCentre();
    // The centre stays where it was on the screen.
    const double dh = m_centreH - oldH, dv = m_centreV - oldV;
    SetRange(m_hmin + dh, m_hmax + dh, m_vmin + dv, m_vmax + dv);
}

void CView3DCamera::Orthonormalize() {
    // Right keeps its direction and the other two rows are rebuilt from it, so the rounding of
    // many small turns cannot add up to a skewed picture.
    const Row right = Unit(m_rot[0]);
    const Row toward = Unit(Cross(right, m_rot[1]));
    m_rot = {right, Cross(toward, right), toward};
}

void CView3DCamera::Pan(double dx, double dy, int nPlotWidth, int nPlotHeight) {
    // To move the picture right the range moves left, hence the minus: 50 pixels of a 500-pixel
    // plot showing 0..10 shift it by -1. Pixel y grows downwards and v upwards, so dy keeps its
    // sign.
    const double dh = -dx * (m_hmax - m_hmin) / std::max(nPlotWidth, 1);
    const double dv = dy * (m_vmax - m_vmin) / std::max(nPlotHeight, 1);
    SetRange(m_hmin + dh, m_hmax + dh, m_vmin + dv, m_vmax + dv);
}

void CView3DCamera::Zoom(double dFactor, double fh, double fv) {
    // The fixed point: with a range of 0..10, fh = 0.25 and a factor of 0.5 it is 2.5, and the new
    // range 1.25..6.25 still has 2.5 a quarter of the way in.
    const double h = m_hmin + fh * (m_hmax - m_hmin);
    const double v = m_vmin + fv * (m_vmax - m_vmin);
    SetRange(h - (h - m_hmin) * dFactor, h + (m_hmax - h) * dFactor, v - (v - m_vmin) * dFactor,
             v + (m_vmax - v) * dFactor);
}
