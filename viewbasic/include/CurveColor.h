#pragma once
// Colours of the curve control are Windows colour values, 0x00BBGGRR:
// 0xFF0000 is blue. The painting converts them once, here.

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
