// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include "ui/StorageFaultText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgGenerator>
#include <cerrno>

// Writes pictures and other files through a temporary file and turns a failure into a message.
// SavePictureFile picks the format and hands its drawing to SaveThroughTemporary, which opens,
// writes and commits, stopping at the first step that fails. The reason travels in errno, so it is
// read here before any other call can change it; if it is 0, a general input/output error is
// reported.
QString PictureFault(const QString& strPath, const char* pszCall) {
    const int error = errno;
    return StorageFaultText(tagStorageFault::System(strPath, pszCall, error != 0 ? error : EIO));
}

bool SaveThroughTemporary(const QString& strPath, const std::function<bool(QIODevice&)>& write,
                          QString& strError) {
    // Cleared first, so that a failure that sets no errno is not explained by an older one.
    errno = 0;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        strError = PictureFault(strPath, "create");
        return false;
    }
    if (!write(file)) {
        // Returning without a commit makes QSaveFile discard the temporary file, and the target
        // stays as it was.
        strError = PictureFault(strPath, "write");
        return false;
    }
    if (!file.commit()) {
        strError = PictureFault(strPath, "rename");
        return false;
    }
    return true;
}

bool SavePictureFile(const QString& strPath, const QSize& size, const QString& strTitle,
                     const std::function<void(QPainter&)>& paint, QString& strError) {
    const bool svg = strPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    return SaveThroughTemporary(
        strPath,
        [&](QIODevice& device) {
            if (svg) {
                QSvgGenerator generator;
                generator.setOutputDevice(&device);
                generator.setSize(size);
                generator.setViewBox(QRect(QPoint(0, 0), size));
                generator.setTitle(strTitle);
                QPainter painter;
                if (!painter.begin(&generator)) {
                    return false;
                }
                paint(painter);
                // Ending the painter completes the SVG, so this has to happen before the file is
                // committed.
                return painter.end();
            }
            // A new QImage has undefined pixels, so `paint` has to fill the background itself.
            QImage image(size, QImage::Format_RGB32);
            {
                // The inner scope ends the painter before the image is saved.
                QPainter painter(&image);
                paint(painter);
            }
            return image.save(&device, "PNG");
        },
        strError);
}

int PaintTitleLines(QPainter& painter, const QFont& font, const QStringList& lines, int left,
                    int top) {
    painter.save();
    const QFontMetrics fm(font, painter.device());
    QFont bold = font;
    bold.setBold(true);
    painter.setPen(Qt::black);
    int y = top + fm.ascent();
    for (int i = 0; i < lines.size(); ++i) {
        painter.setFont(i == 0 ? bold : font);
        painter.drawText(left, y, lines[i]);
        y += fm.lineSpacing();
    }
    painter.restore();
    // At this point y is the baseline after the last line. The result is a position that includes
    // `top`: with top 10, ascent 12, descent 4, spacing 17 and two lines, y is 56 and the result
    // 52.
    return y - fm.ascent() + fm.descent() + 4;
}
