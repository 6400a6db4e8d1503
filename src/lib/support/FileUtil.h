// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths of the per-user folder and the few file-system checks the system makes.

#include <QString>

// The user's documents folder, ending in "/".
QString g_fGetDocPath();

// Creates the folder with all missing parents; nonzero when it exists afterwards.
int g_fCreateAllDir(const QString& strPath);

// Nonzero when a regular file (or a link to one) exists at the path.
int g_fFileExists(const QString& strPath);
