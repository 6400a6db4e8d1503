// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's picture saved to a file: by the name's ending, ".svg" a vector picture, anything
// else PNG; written to a temporary file first, so that a failure leaves what was there.

#include <QSize>
#include <QString>
#include <functional>

class QPainter;

bool SavePictureFile(const QString& strPath, const QSize& size, const QString& strTitle,
                     const std::function<void(QPainter&)>& paint, QString& strError);
