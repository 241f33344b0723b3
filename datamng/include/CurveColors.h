#pragma once
// Curve colours are Windows colour values, 0x00BBGGRR: 0xFF0000 is blue.
// The default colour table of curves by position, and the one conversion
// to and from Qt's 0xAARRGGBB that every painter uses.

#include <cstdint>

// 0xAARRGGBB with full alpha (Qt's QRgb layout).
constexpr std::uint32_t ArgbFromColorRef(std::uint32_t colorRef) {
  const std::uint32_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

constexpr std::uint32_t ColorRefFromArgb(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

// One row per colour number modulo 8: the theme-0 colour, a lighter
// variant of it and the theme-1 colour.
struct CurveDefaultColor {
  std::uint32_t Theme0;
  std::uint32_t Lighter;
  std::uint32_t Theme1;
  const char* Name;
};

inline constexpr CurveDefaultColor CurveDefaultColorTable[8] = {
    {0xFF0000, 0xFF8080, 0x0000FF, "blue"},   {0x0000FF, 0x8080FF, 0x00FFFF, "red"},
    {0x008000, 0x40C040, 0xFFFF00, "green"},  {0xFF00FF, 0xFF80FF, 0x00A5FF, "pink"},
    {0x0080FF, 0xA0C0FF, 0x98FB98, "orange"}, {0xFF0080, 0xFF80C0, 0xC1B6FF, "purple"},
    {0x000080, 0x8080FF, 0xFFBF00, "dark red"}, {0x000000, 0x808080, 0x32CD9A, "black"},
};

inline const CurveDefaultColor& CurveDefaultColorOf(int colourNo) { return CurveDefaultColorTable[colourNo & 7]; }
