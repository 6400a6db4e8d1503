// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The motion program: three axes follow a figure whose speed, shape and size come from
// D10 (speed in percent), D11 (figure) and D12 (size). Positions are a pure function of time
// between two parameter changes, so samples can be made for any past instant on demand.

#include <cstdint>

namespace plcsim {

struct Position {
    double x = 0, y = 0, z = 0;
    double vx = 0, vy = 0, vz = 0; // units per second
};

// FIGURE_SQUARE_STOPS: the square flat (Z at 0), slowing to a stop at every corner as a
// machine does at a sharp corner.
enum Figure {
    FIGURE_FLOWER = 0,
    FIGURE_CIRCLE = 1,
    FIGURE_SQUARE = 2,
    FIGURE_EIGHT = 3,
    FIGURE_SQUARE_STOPS = 4
};

// Z's motion beside the figure in X and Y (FIGURE_SQUARE_STOPS keeps Z at 0).
enum ZMotion {
    Z_WAVE = 0,  // up and down twice a pass, a quarter of the size
    Z_HELIX = 1, // up a fifth of the size each pass for five passes, then down again
    Z_STILL = 2
};

inline constexpr int kDefaultSpeedPercent = 100;
inline constexpr int kDefaultSize = 8000;
inline constexpr double kCycleSeconds = 8.0; // one pass of the figure at 100 %

class Motion {
public:
    explicit Motion(std::uint32_t seed) : m_seed(seed) {}

    // New parameters from time t on; the path goes on from where it is.
    // reverseTurns > 0: the figure turns back after that many passes, and again, for ever.
    void SetParameters(double t, int speedPercent, int figure, int size, int reverseTurns = 0,
                       int zMotion = Z_WAVE);
    Position At(double t) const;
    // Small deterministic jitter of a sample, in units, for a machine-like track.
    double Noise(std::uint32_t index, int axis) const;

private:
    double PhaseAt(double t) const;
    void Shape(double phase, double& x, double& y, double& z) const;

    std::uint32_t m_seed;
    double m_t0 = 0;
    double m_phase0 = 0;
    double m_omega = 2 * 3.14159265358979323846 / kCycleSeconds;
    int m_figure = FIGURE_FLOWER;
    double m_reverseTurns = 0.0;
    double m_size = kDefaultSize;
    int m_zMotion = Z_WAVE;
};

} // namespace plcsim
