// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Maps a run of points to pixels through two axis maps, both coordinates of a point at once
// where the processor allows it: the same pixels as calling the maps one value at a time.

#include "ChartAxis.h"

#include <QPoint>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pixel of a point that has no place (a coordinate that is NaN or infinite): the line
// breaks there.
inline constexpr int kNoPixel = std::numeric_limits<int>::min();
inline bool IsNoPixel(const QPoint& p) {
    return p.x() == kNoPixel;
}
inline QPoint PixelOrNone(const AxisPixelMap& h, const AxisPixelMap& v, double dH, double dV) {
    if (!std::isfinite(dH) || !std::isfinite(dV)) [[unlikely]] {
        return QPoint(kNoPixel, kNoPixel);
    }
    return QPoint(h(dH), v(dV));
}

// Point k's coordinates are the doubles at pH + k * nAdvanceH and pV + k * nAdvanceV. A point
// without a place gets kNoPixel; returns how many did.
inline std::size_t MapToPixels(const AxisPixelMap& h, const AxisPixelMap& v, const char* pH,
                               const char* pV, std::size_t nAdvanceH, std::size_t nAdvanceV,
                               std::size_t n, QPoint* out) {
    auto value = [](const char* p) {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    };
    std::size_t holes = 0;
#if defined(__SSE2__)
    if (!h.center && !v.center) {
        // The steps of AxisPixelMap::operator(), horizontal in the low lane, vertical in the
        // high one; a point either lane of which needs the exact division goes through the maps.
        const __m128d min = _mm_set_pd(v.min, h.min);
        const __m128d length = _mm_set_pd(v.length, h.length);
        const __m128d inverse = _mm_set_pd(v.inverseSpan, h.inverseSpan);
        const __m128d direction = _mm_set_pd(double(v.direction), double(h.direction));
        const __m128d origin = _mm_set_pd(double(v.origin), double(h.origin));
        const __m128d half = _mm_set1_pd(0.5);
        const __m128d round = _mm_set1_pd(6755399441055744.0);
        // |fraction - 0.5| <= 0.5 - 1e-6 and |q| < 1e9, the magnitudes by clearing the sign.
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const __m128d margin = _mm_set1_pd(0.5 - 1e-6), limit = _mm_set1_pd(1e9);
        for (std::size_t k = 0; k < n; ++k, pH += nAdvanceH, pV += nAdvanceV) {
            const __m128d q = _mm_mul_pd(
                _mm_mul_pd(length, _mm_sub_pd(_mm_set_pd(value(pV), value(pH)), min)), inverse);
            const __m128d whole = _mm_sub_pd(_mm_add_pd(_mm_sub_pd(q, half), round), round);
            const __m128d offCentre = _mm_sub_pd(_mm_sub_pd(q, whole), half);
            const __m128d ok = _mm_and_pd(_mm_cmple_pd(_mm_and_pd(offCentre, magnitude), margin),
                                          _mm_cmplt_pd(_mm_and_pd(q, magnitude), limit));
            if (_mm_movemask_pd(ok) != 3) [[unlikely]] { // NaN and infinities too
                out[k] = PixelOrNone(h, v, value(pH), value(pV));
                holes += IsNoPixel(out[k]) ? 1 : 0;
                continue;
            }
            // Whole numbers below 1e9 in magnitude: the sum is exact, the conversion too.
            const __m128i pixel =
                _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(whole, direction), origin));
            out[k] =
                QPoint(_mm_cvtsi128_si32(pixel), _mm_cvtsi128_si32(_mm_shuffle_epi32(pixel, 1)));
        }
        return holes;
    }
#endif
    for (std::size_t k = 0; k < n; ++k, pH += nAdvanceH, pV += nAdvanceV) {
        out[k] = PixelOrNone(h, v, value(pH), value(pV));
        holes += IsNoPixel(out[k]) ? 1 : 0;
    }
    return holes;
}
