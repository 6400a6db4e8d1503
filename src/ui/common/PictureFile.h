// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's picture saved to a file: by the name's ending, ".svg" a vector picture, anything
// else PNG; written to a temporary file first, so that a failure leaves what was there. A
// failure's reason is in the user's language.

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QFont;
class QIODevice;
class QPainter;

bool SavePictureFile(const QString& strPath, const QSize& size, const QString& strTitle,
                     const std::function<void(QPainter&)>& paint, QString& strError);

// A file written through a temporary one: `write` puts its bytes on the device and says
// whether it could; a failure leaves what was there and its reason is in strError.
bool SaveThroughTemporary(const QString& strPath, const std::function<bool(QIODevice&)>& write,
                          QString& strError);

// Why a picture's or a report's file failed, in the user's language: the call and the
// system's reason (errno as the call left it), as other files' faults are told.
QString PictureFault(const QString& strPath, const char* pszCall);

// A picture's title block: the lines from (left, top), the first bold, what was drawn, when
// and how. The height it takes, with a little space below.
int PaintTitleLines(QPainter& painter, const QFont& font, const QStringList& lines, int left,
                    int top);
