#pragma once
// The three images: the application icon, the channel table's gear, the serial plug.

#include <QImage>

inline constexpr int IDR_MAINFRAME = 128; // 48 x 48 application icon
inline constexpr int IDB_GEAR = 133;      // 24 x 24, a blue gear on white
inline constexpr int IDB_SERIAL = 356; // 18 x 16, a grey plug on magenta (the transparent colour)

// The image with that id; a null image for an unknown id.
QImage LoadResImage(int nId);
