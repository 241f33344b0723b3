#pragma once
// Bitmaps of the language resource library by number, read from the
// program folder (the language's own picture, else the English one), with
// the pixels of a mask colour made transparent.

#include <QImage>

#include <cstdint>
#include <filesystem>

namespace lang {

// The picture of a bitmap number with every pixel of the mask colour
// (a COLORREF, 0x00BBGGRR) transparent; a null image when the library has
// no such bitmap or its file does not decode.
QImage LoadBitmap(std::uint32_t number, std::uint32_t maskColour);
// The same from a file of one's own.
QImage LoadBitmapFile(const std::filesystem::path& file, std::uint32_t maskColour);

// Cuts a horizontal strip into frames of the given width (a last partial
// frame is dropped).
QList<QImage> SplitStrip(const QImage& strip, int frameWidth);

}  // namespace lang
