#pragma once

#include <QRgb>

namespace led {

// The named colours the program uses, as opaque 0xFFRRGGBB values.
inline constexpr QRgb clRed = qRgb(0xFF, 0x00, 0x00);
inline constexpr QRgb clLime = qRgb(0x00, 0xFF, 0x00);
inline constexpr QRgb clBlue = qRgb(0x00, 0x00, 0xFF);
inline constexpr QRgb clYellow = qRgb(0xFF, 0xFF, 0x00);
inline constexpr QRgb clSilver = qRgb(0xC0, 0xC0, 0xC0);
inline constexpr QRgb clSkyBlue = qRgb(0xA6, 0xCA, 0xF0);
inline constexpr QRgb clNavy = qRgb(0x00, 0x00, 0x80);
inline constexpr QRgb clWhite = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb clBlack = qRgb(0x00, 0x00, 0x00);

// The fill colour of a lamp that is off.
inline constexpr QRgb LampOffColor = clSilver;

}  // namespace led
