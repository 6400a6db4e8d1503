// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrailSetting.h"

#include <QSettings>

#include <algorithm>
#include <iterator>

int LoadTrailSeconds() {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    const int seconds = s.value(QStringLiteral("chart/trailSeconds"), 0).toInt();
    // A value from elsewhere than the menu is no choice: every point.
    return std::find(std::begin(kTrailChoices), std::end(kTrailChoices), seconds) !=
                   std::end(kTrailChoices)
               ? seconds
               : 0;
}

void SaveTrailSeconds(int nSeconds) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    s.setValue(QStringLiteral("chart/trailSeconds"), nSeconds);
}

int LoadFadeSeconds() {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    const int seconds = s.value(QStringLiteral("chart/fadeSeconds"), 0).toInt();
    return std::find(std::begin(kFadeChoices), std::end(kFadeChoices), seconds) !=
                   std::end(kFadeChoices)
               ? seconds
               : 0;
}

void SaveFadeSeconds(int nSeconds) {
    QSettings s(QStringLiteral("Plexaro"), QStringLiteral("Kestrace"));
    s.setValue(QStringLiteral("chart/fadeSeconds"), nSeconds);
}
