// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

// Opens a QSaveFile, lets the caller's function draw on an SVG generator or on an image of the
// same size, and commits last. Each early return skips the commit, so an existing picture stays as
// it was, and strError is set first.
bool SavePictureFile(const QString& strPath, const QSize& size, const QString& strTitle,
                     const std::function<void(QPainter&)>& paint, QString& strError) {
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        strError = file.errorString();
        return false;
    }
    if (strPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(strTitle);
        QPainter painter;
        if (!painter.begin(&svg)) {
            strError = QStringLiteral("SVG painter");
            return false;
        }
        paint(painter);
        painter.end();
    } else {
        // The pixels start out undefined, so the paint function has to fill the whole area itself.
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            paint(painter);
        }
        if (!image.save(&file, "PNG")) {
            strError = file.errorString();
            return false;
        }
    }
    if (!file.commit()) {
        strError = file.errorString();
        return false;
    }
    return true;
}
