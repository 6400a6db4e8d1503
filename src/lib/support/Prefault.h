// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fresh memory that is about to be filled, made resident in one call instead of a page fault
// per page (several times faster on a virtual machine). Memory already resident is left as
// it is; where the system cannot do it, the pages fault in as they are written.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

inline void PrefaultForWriting(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(p) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes + kPage - 1) & ~(kPage - 1);
    // Writing nothing: the pages' contents stay as they are, neighbours' included.
    (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}
