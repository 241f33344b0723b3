/*
 * Loads numbered PNG pictures and turns one mask colour into full transparency; SplitStrip cuts a
 * strip of animation frames into single images. Failures give a null image or an empty list.
 */
#include "lang/ResourceBitmap.h"

#include <QImageReader>
#include <QString>

#include "lang/language_resource.h"

namespace lang {
namespace {

// Bitmaps are small pictures; a bigger file is no resource of ours.
constexpr qint64 kMaxBitmapPixels = 4096LL * 4096LL;

// The colour has red in its lowest byte, while QRgb has blue there: 0x000000FF becomes qRgb(255,
// 0, 0).
QRgb ColourOf(std::uint32_t colorref) {
  return qRgb(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
              static_cast<int>((colorref >> 16) & 0xFF));
}

}  // namespace

QImage LoadBitmapFile(const std::filesystem::path& file, std::uint32_t maskColour) {
  if (file.empty()) return {};
  QImageReader reader(QString::fromStdString(file.string()), "PNG");
  const QSize size = reader.size();
  // The size is read ahead of decoding, so an oversized picture is turned away before memory is
  // spent on its pixels. The product is 64-bit to avoid overflow.
  if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kMaxBitmapPixels) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  // The loop below writes each line as QRgb values, which needs 32 bits per pixel with alpha.
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = ColourOf(maskColour);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == (mask & 0x00FFFFFF)) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

QImage LoadBitmap(std::uint32_t number, std::uint32_t maskColour) {
  return LoadBitmapFile(BitmapPath(number), maskColour);
}

QList<QImage> SplitStrip(const QImage& strip, int frameWidth) {
  QList<QImage> frames;
  if (strip.isNull() || frameWidth <= 0) return frames;
  // A remainder narrower than a frame is dropped: a strip 100 wide with frames of 30 gives frames
  // at 0, 30 and 60.
  for (int x = 0; x + frameWidth <= strip.width(); x += frameWidth) {
    frames.append(strip.copy(x, 0, frameWidth, strip.height()));
  }
  return frames;
}

}  // namespace lang
