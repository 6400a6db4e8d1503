// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3-D view's camera: a rotation that puts the track's X, Y and Z into the screen's
// horizontal, vertical and depth, orthographic or perspective, and the range of the screen's
// two coordinates that fills the plot. Looking from +Z it maps X and Y as the main chart's XY
// plane does (the screen coordinates are the channels' own values, exactly).

#include <array>

struct tagPoint3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A box of the track's values.
struct tagBox3 {
    tagPoint3 lo, hi;
    tagPoint3 Centre() const { return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}; }
};

class CView3DCamera {
public:
    // Where the eye is: on a channel's axis (FACE_POS_Z looks down on X to the right, Y up), or
    // above the +X, +Y, +Z corner.
    enum EnumFace {
        FACE_POS_X,
        FACE_NEG_X,
        FACE_POS_Y,
        FACE_NEG_Y,
        FACE_POS_Z,
        FACE_NEG_Z,
        FACE_ISO
    };
    using Matrix = std::array<std::array<double, 3>, 3>; // rows: right, up, toward the eye

    CView3DCamera() { SetFace(FACE_ISO); }

    void SetFace(EnumFace eFace);
    void SetPerspective(bool bPerspective) { m_bPerspective = bPerspective; }
    bool IsPerspective() const { return m_bPerspective; }
    const Matrix& Rotation() const { return m_rot; }

    // Fits the box into a plot of w x h pixels with equal scale, turning about its centre.
    void Frame(const tagBox3& box, int nPlotWidth, int nPlotHeight);
    // Turns about the screen's vertical axis by `dYaw` and its horizontal one by `dPitch`
    // (radians; positive: the near side moves right and down), about the box's centre.
    void Turn(double dYaw, double dPitch);
    // Moves the picture by a number of pixels of a plot w x h (right and down positive).
    void Pan(double dx, double dy, int nPlotWidth, int nPlotHeight);
    // Shows `factor` times the range (below 1 zooms in), keeping the screen point at the
    // fractions (fh, fv) of the plot (0..1 from the left and from the bottom) where it is.
    void Zoom(double dFactor, double fh = 0.5, double fv = 0.5);

    // The screen coordinates of a point of the track.
    void Project(double x, double y, double z, double& h, double& v) const {
        if (!m_bPerspective) {
            h = m_rot[0][0] * x + m_rot[0][1] * y + m_rot[0][2] * z;
            v = m_rot[1][0] * x + m_rot[1][1] * y + m_rot[1][2] * z;
            return;
        }
        const double dx = x - m_centre.x, dy = y - m_centre.y, dz = z - m_centre.z;
        const double depth = m_rot[2][0] * dx + m_rot[2][1] * dy + m_rot[2][2] * dz;
        // The eye stands outside the framed box's sphere; points that grew past it since the
        // framing are held short of the eye rather than thrown behind it.
        const double gap = m_dEye - depth;
        const double s = m_dEye / (gap > 0.05 * m_dEye ? gap : 0.05 * m_dEye);
        h = (m_rot[0][0] * dx + m_rot[0][1] * dy + m_rot[0][2] * dz) * s + m_centreH;
        v = (m_rot[1][0] * dx + m_rot[1][1] * dy + m_rot[1][2] * dz) * s + m_centreV;
    }
    // Nearer the eye is larger.
    double Depth(double x, double y, double z) const {
        return m_rot[2][0] * x + m_rot[2][1] * y + m_rot[2][2] * z;
    }

    double HMin() const { return m_hmin; }
    double HMax() const { return m_hmax; }
    double VMin() const { return m_vmin; }
    double VMax() const { return m_vmax; }
    // Sets the screen range itself (the main chart's, say).
    void SetRange(double hmin, double hmax, double vmin, double vmax);

private:
    void Orthonormalize();
    void UpdateCentre(); // the box's centre on the screen, kept where it was across a turn

    Matrix m_rot{};
    bool m_bPerspective = false;
    tagPoint3 m_centre;
    double m_dEye = 1.0; // the eye's distance from the centre, for the perspective
    double m_centreH = 0.0, m_centreV = 0.0;
    double m_hmin = -1.0, m_hmax = 1.0, m_vmin = -1.0, m_vmax = 1.0;
};
