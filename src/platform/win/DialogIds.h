// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ids dialogs and message boxes answer with.

inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
