// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Library code (the image fills of the paint engine among it) may return with the upper halves
// of the 256-bit vector registers in use; on some processors every SSE instruction after that
// waits on them, and a point loop runs several times slower. Clearing them before a long loop
// of our own costs a few cycles.

inline void ClearUpperVectorState() {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__AVX__)
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        // Only the upper halves change, which code built without AVX never reads.
        asm volatile("vzeroupper");
    }
#endif
}
