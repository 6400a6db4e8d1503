// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of the track the main chart shows while it grows: every point (0, the default) or
// the last few seconds. Kept in the application's settings, not in the state file.

inline constexpr int kTrailChoices[] = {0, 1, 10, 60}; // seconds; 0 every point
// Or every point, the older ones paler: alpha = exp(-age / tau), tau one of these seconds.
inline constexpr int kFadeChoices[] = {1, 10, 60};

int LoadTrailSeconds();
void SaveTrailSeconds(int nSeconds);
// The fade's tau in seconds; 0 no fade.
int LoadFadeSeconds();
void SaveFadeSeconds(int nSeconds);
