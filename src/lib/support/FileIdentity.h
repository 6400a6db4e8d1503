// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What tells one saved version of a file from another: rename keeps it, a new save changes it.
struct tagFileIdentity {
    bool bExists = false;
    std::uint64_t nInode = 0;
    std::int64_t nSize = 0;
    std::int64_t nMtimeNs = 0;
    bool operator==(const tagFileIdentity&) const = default;
};
