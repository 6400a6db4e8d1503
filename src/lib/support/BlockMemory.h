// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for one block of a growing array, about to be filled. A block of a megabyte or more
// is mapped on its own, on the system's large pages where the block spans one, and made
// resident in one call: a page fault per page, and zeroing what is written over anyway, cost
// more than the filling itself (several times more on a virtual machine). When the last
// holder of the block lets it go, it is kept for the next block of its size (up to a bound) or
// unmapped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace block_memory {

inline constexpr std::size_t kMapFrom = std::size_t(1) << 20;
inline constexpr std::size_t kPage = 4096;
inline constexpr std::size_t kLargePage = std::size_t(2) << 20;

#if defined(__linux__)
// Blocks let go are kept for the next block of their size up to this much, as the heap would
// keep them: a series cleared and filled again, or a track trimmed as it grows, then takes
// memory that is already resident instead of fresh pages from the system.
inline constexpr std::size_t kKeepBytes = std::size_t(128) << 20;

struct tagKept {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, void*>> blocks; // length, block
    std::size_t bytes = 0;
};

inline tagKept& Kept() {
    static tagKept& kept = *new tagKept; // never destroyed: blocks may go after static objects
    return kept;
}

// A fresh mapping whose start is on a large page's boundary, so that each whole large page
// of it can be one; what the alignment needed beyond the block is given back at once.
inline void* MapFresh(std::size_t length) {
    void* raw = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const auto aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    ::munmap(reinterpret_cast<void*>(aligned + length), start + kLargePage - aligned);
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    if (length >= kLargePage) {
        (void)::madvise(block, length & ~(kLargePage - 1), MADV_HUGEPAGE);
    }
#endif
    return block;
}

inline std::size_t Length(std::size_t bytes) {
    return (bytes + kPage - 1) & ~(kPage - 1);
}

inline void* Map(std::size_t bytes, bool bFill) {
    const std::size_t length = Length(bytes);
    void* block = nullptr;
    {
        tagKept& kept = Kept();
        const std::lock_guard lock(kept.mutex);
        for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
            if (it->first == length) {
                block = it->second;
                kept.bytes -= length;
                kept.blocks.erase(it);
                break;
            }
        }
    }
    if (block) {
        return block; // resident already (a first block's untouched pages fault in as written)
    }
    block = MapFresh(length);
#if defined(MADV_POPULATE_WRITE)
    if (block && bFill) {
        (void)::madvise(block, length, MADV_POPULATE_WRITE); // else the pages fault in as written
    }
#endif
    return block;
}

inline void Unmap(void* block, std::size_t bytes) {
    const std::size_t length = Length(bytes);
    {
        tagKept& kept = Kept();
        const std::lock_guard lock(kept.mutex);
        if (kept.bytes + length <= kKeepBytes) {
            kept.blocks.emplace_back(length, block);
            kept.bytes += length;
            return;
        }
    }
    ::munmap(block, length);
}
#endif

} // namespace block_memory

// Gives the blocks kept for reuse back to the system (to measure memory, or when short of it).
inline void ReleaseKeptBlockMemory() {
#if defined(__linux__)
    block_memory::tagKept& kept = block_memory::Kept();
    const std::lock_guard lock(kept.mutex);
    for (const auto& [length, block] : kept.blocks) {
        ::munmap(block, length);
    }
    kept.blocks.clear();
    kept.bytes = 0;
#endif
}

// n items' room. Items of a mapped block are not constructed: the array assigns each one
// before it is read, and a type without a constructor of its own (an aggregate) needs none.
// bFill: the block is about to be filled (else its pages come as they are written, so that an
// array that stays empty costs no memory).
template <class T> std::shared_ptr<T[]> NewBlockMemory(std::size_t n, [[maybe_unused]] bool bFill) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                  (std::is_aggregate_v<T> || std::is_trivially_default_constructible_v<T>));
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) // the sanitizer watches heap blocks
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= block_memory::kMapFrom) {
        if (void* block = block_memory::Map(bytes, bFill)) {
            return std::shared_ptr<T[]>(static_cast<T*>(block),
                                        [bytes](T* p) { block_memory::Unmap(p, bytes); });
        }
    }
#endif
    return std::make_shared_for_overwrite<T[]>(n);
}
