// SPDX-License-Identifier: GPL-3.0-or-later
#include "Images.h"

#include "images/app_icon.xpm"
#include "images/gear.xpm"
#include "images/serial_plug.xpm"

// Builds one of the XPM pictures compiled into the program as a QImage, the icon in a format with
// an alpha channel, the others without one.
QImage LoadResImage(int nId) {
    switch (nId) {
    case IDR_MAINFRAME:
        return QImage(app_icon_xpm).convertToFormat(QImage::Format_ARGB32);
    case IDB_GEAR:
        return QImage(gear_xpm).convertToFormat(QImage::Format_RGB32);
    case IDB_SERIAL:
        return QImage(serial_plug_xpm).convertToFormat(QImage::Format_RGB32);
    default:
        return {};
    }
}
