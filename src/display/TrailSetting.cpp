// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrailSetting.h"

#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

// A value from elsewhere than the menu is no choice: `none`.
template <std::size_t N> int LoadChoice(const char* key, const int (&choices)[N], int none) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    // toInt() gives 0 for a stored text that is not a number, and a missing key gives `none`; both
    // still go through the check below.
    const int value = s.value(QLatin1String(key), none).toInt();
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices) ? value
                                                                                         : none;
}

void SaveChoice(const char* key, int value) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    s.setValue(QLatin1String(key), value);
}

} // namespace

int LoadTrailSeconds() {
    return LoadChoice("chart/trailSeconds", kTrailChoices, 0);
}

void SaveTrailSeconds(int nSeconds) {
    SaveChoice("chart/trailSeconds", nSeconds);
}

int LoadFadeSeconds() {
    // 0 is not in kFadeChoices and comes back only as `none`: a stored 5 and a missing key both
    // read as no fade, while a stored 10 reads as 10.
    return LoadChoice("chart/fadeSeconds", kFadeChoices, 0);
}

void SaveFadeSeconds(int nSeconds) {
    SaveChoice("chart/fadeSeconds", nSeconds);
}
