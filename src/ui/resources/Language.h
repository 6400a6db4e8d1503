// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface language that texts and dialogs are loaded in, set once per pass of the
// dialog loop.

inline constexpr int LANGID_CHINESE = 2052;
inline constexpr int LANGID_ENGLISH = 1033;

void SetUiLanguage(int nLangId);
// LANGID_CHINESE or LANGID_ENGLISH; English until set.
int GetUiLanguage();
