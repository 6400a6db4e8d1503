// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What tells one saved version of a file from another: rename keeps it, a new save changes it.
// The modification time alone changes with a touch or a backup tool, so a version is known by
// its inode, its size and a hash of its first and last bytes; identities recorded before the
// hash existed are compared by their modification time.
struct tagFileIdentity {
    bool bExists = false;
    std::uint64_t nInode = 0;
    std::int64_t nSize = 0;
    std::int64_t nMtimeNs = 0;
    bool bHasContentHash = false;
    std::uint64_t nContentHash = 0;
    bool operator==(const tagFileIdentity&) const = default;
};

// Whether `found` (on disk now) is the version `recorded` names.
inline bool IsSameVersion(const tagFileIdentity& recorded, const tagFileIdentity& found) {
    if (recorded.bExists != found.bExists) {
        return false;
    }
    if (!recorded.bExists) {
        return true;
    }
    if (recorded.nInode != found.nInode || recorded.nSize != found.nSize) {
        return false;
    }
    if (recorded.bHasContentHash && found.bHasContentHash) {
        return recorded.nContentHash == found.nContentHash;
    }
    return recorded.nMtimeNs == found.nMtimeNs;
}
