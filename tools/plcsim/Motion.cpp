// SPDX-License-Identifier: GPL-3.0-or-later
#include "Motion.h"

#include <algorithm>
#include <cmath>

namespace plcsim {

namespace {

// Turns a time into a position and velocity without stepping a simulation. PhaseAt maps time to an
// angle, Shape maps the angle to a point on the chosen figure, and At combines the two.
// SetParameters anchors the angle at the moment of a change, so later times are measured from
// there and earlier settings are forgotten.
constexpr double kTwoPi = 2 * 3.14159265358979323846;

// Scrambles the bits so that neighbouring inputs give unrelated results. Unsigned arithmetic
// wraps, which is intended here.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

} // namespace

void Motion::SetParameters(double t, int speedPercent, int figure, int size, int reverseTurns,
                           int zMotion) {
    // Must be taken before the other members change, as it needs the old speed, anchor and
    // reversal. The angle then runs on without a jump, though a new figure or size moves the point
    // at once.
    m_phase0 = PhaseAt(t);
    m_t0 = t;
    m_reverseTurns = std::clamp(reverseTurns, 0, 1000);
    // 100 percent gives 2π/8, about 0.785 radians per second. A negative speed runs the figure
    // backwards and 0 holds it still.
    m_omega = kTwoPi / kCycleSeconds * std::clamp(speedPercent, -1000, 1000) / 100.0;
    m_figure = figure >= FIGURE_FLOWER && figure <= FIGURE_SQUARE_STOPS ? figure : FIGURE_FLOWER;
    m_size = std::clamp(size, 100, 30000);
    m_zMotion = zMotion >= Z_WAVE && zMotion <= Z_STILL ? zMotion : Z_WAVE;
}

double Motion::PhaseAt(double t) const {
    const double travel = m_omega * (t - m_t0);
    if (m_reverseTurns <= 0.0) {
        return m_phase0 + travel;
    }
    // Out and back: a triangle of the angle travelled, each leg reverseTurns passes long.
    const double leg = m_reverseTurns * kTwoPi;
    // With two turns a leg is 4π; after 6π of travel u exceeds the leg, and along is 8π - 6π = 2π,
    // on the way back.
    const double u = std::fmod(std::fabs(travel), 2.0 * leg);
    const double along = u <= leg ? u : 2.0 * leg - u;
    return m_phase0 + (travel < 0 ? -along : along);
}

void Motion::Shape(double phase, double& x, double& y, double& z) const {
    const double s = m_size;
    switch (m_figure) {
    case FIGURE_CIRCLE:
        x = s * std::cos(phase);
        y = s * std::sin(phase);
        break;
    case FIGURE_SQUARE: {
        // Around the square's edges at an even pace.
        const double u = std::fmod(std::fmod(phase / kTwoPi, 1.0) + 1.0, 1.0) * 4.0;
        // At 0.375 of a turn u is 1.5: edge 1, f = 0, the middle of the right-hand side (s, 0).
        // The double fmod above brings negative angles into the same range.
        const int edge = std::min(3, int(u));
        const double f = (u - edge) * 2.0 - 1.0;
        const double xs[] = {f, 1.0, -f, -1.0};
        const double ys[] = {-1.0, f, 1.0, -f};
        x = s * xs[edge];
        y = s * ys[edge];
        break;
    }
    case FIGURE_SQUARE_STOPS: {
        // Each edge eased in and out (no speed at either end), Z still.
        const double u = std::fmod(std::fmod(phase / kTwoPi, 1.0) + 1.0, 1.0) * 4.0;
        const int edge = std::min(3, int(u));
        const double w = u - edge;
        // The pace along the edge is proportional to 1 - cos(2πw), which is zero at both corners.
        // A quarter of the time covers only about 9 percent of the edge.
        const double f = 2.0 * (w - std::sin(kTwoPi * w) / kTwoPi) - 1.0;
        const double xs[] = {f, 1.0, -f, -1.0};
        const double ys[] = {-1.0, f, 1.0, -f};
        x = s * xs[edge];
        y = s * ys[edge];
        z = 0.0;
        return;
    }
    case FIGURE_EIGHT:
        x = s * std::sin(phase);
        y = s * std::sin(phase) * std::cos(phase);
        break;
    default: {
        const double r = s * (0.6 + 0.4 * std::cos(5.0 * phase));
        x = r * std::cos(phase);
        y = r * std::sin(phase);
        break;
    }
    }
    switch (m_zMotion) {
    case Z_HELIX: {
        // Five passes up from -s/2 to +s/2, five down, for ever (either way round).
        const double passes = std::fmod(std::fabs(phase) / kTwoPi, 10.0);
        // At 7 passes the height is s * (0.2 * 3 - 0.5) = 0.1 s, on the way down.
        z = s * (0.2 * (passes <= 5.0 ? passes : 10.0 - passes) - 0.5);
        break;
    }
    case Z_STILL:
        z = 0.0;
        break;
    default:
        z = 0.25 * s * std::sin(2.0 * phase);
        break;
    }
}

Position Motion::At(double t) const {
    Position p;
    const double phase = PhaseAt(t);
    Shape(phase, p.x, p.y, p.z);
    // Velocity by a small central difference in time (the figure may turn back).
    constexpr double h = 1e-4;
    double x1, y1, z1, x2, y2, z2;
    // Going through PhaseAt again makes the velocity include the speed, its sign and the
    // reversals.
    Shape(PhaseAt(t - h), x1, y1, z1);
    Shape(PhaseAt(t + h), x2, y2, z2);
    const double k = 1.0 / (2 * h);
    p.vx = (x2 - x1) * k;
    p.vy = (y2 - y1) * k;
    p.vz = (z2 - z1) * k;
    return p;
}

double Motion::Noise(std::uint32_t index, int axis) const {
    // With axes 0 to 2, index * 3 + axis gives each sample and axis its own input, so a given seed
    // repeats the same jitter in whatever order samples are asked for.
    const std::uint32_t h = Mix(m_seed ^ Mix(index * 3u + std::uint32_t(axis)));
    return (double(h % 5u) - 2.0); // -2 .. 2 units
}

} // namespace plcsim
