#pragma once
// Colours as the system stores them: red in the lowest byte, then green, then blue.

#include <QColor>
#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

inline QColor ColorRefToQColor(COLORREF cr) {
    return QColor(int(cr & 0xFF), int((cr >> 8) & 0xFF), int((cr >> 16) & 0xFF));
}

inline COLORREF QColorToColorRef(const QColor& color) {
    return MakeColorRef(std::uint8_t(color.red()), std::uint8_t(color.green()),
                        std::uint8_t(color.blue()));
}
