// Bitmaps by number: the shipped pictures with their sizes and transparent
// mask pixels, a language's own picture before the English one, and the
// fallback of strings and bitmaps to English.

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

// Puts the process's language back to English whatever a test loaded.
struct EnglishAfterwards {
  // Runs even when an ASSERT leaves the test early. With a null error pointer, a failed load here
  // goes unreported.
  ~EnglishAfterwards() { lang::LoadLanguageResource("437", nullptr); }
};

struct ShippedCase {
  std::uint32_t number;
  std::uint32_t mask;
  int width;
  int height;
  int frameWidth;
};

// The width must be a multiple of the frame width, since the test expects their quotient as the
// frame count: 576 / 48 = 12, 80 / 16 = 5 and 96 / 16 = 6.
const ShippedCase kShipped[] = {
    {437, 0xF0F0F0, 576, 48, 48},
    {462, 0xFF00FF, 80, 16, 16},
    {17001, 0xFF00FF, 96, 16, 16},
};

TEST(ResourceBitmap, ShippedPicturesHaveTheirSizesAndTransparentMask) {
  for (const ShippedCase& c : kShipped) {
    const QImage image = lang::LoadBitmap(c.number, c.mask);
    ASSERT_FALSE(image.isNull()) << c.number;
    EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.number;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.number << ": the corner is mask";
    const QList<QImage> frames = lang::SplitStrip(image, c.frameWidth);
    EXPECT_EQ(frames.size(), c.width / c.frameWidth) << c.number;
    // Counts the fully opaque pixels, because a picture that was masked away entirely would still
    // pass the corner check.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 0) << c.number;
  }
  // Compares each pair of the 12 frames; a split that cut the same cell twice would give two equal
  // ones.
  const QList<QImage> animation = lang::SplitStrip(lang::LoadBitmap(437, 0xF0F0F0), 48);
  for (qsizetype i = 0; i < animation.size(); ++i)
    for (qsizetype j = i + 1; j < animation.size(); ++j) EXPECT_NE(animation[i], animation[j]) << i << " " << j;
  // Check box 2 (checked) has its box at the left of its cell.
  EXPECT_EQ(qAlpha(lang::LoadBitmap(462, 0xFF00FF).pixel(32 + 6, 8)), 255);
}

TEST(ResourceBitmap, MaskIsAColorrefAndOnlyThatColourGoesTransparent) {
  kyrtest::TempDir dir;
  // The two colours are each other's mirror in red and blue, so a mask read in the wrong byte
  // order would clear the second pixel instead of the first.
  QImage picture(2, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(0x11, 0x22, 0x33));
  picture.setPixel(1, 0, qRgb(0x33, 0x22, 0x11));
  const fs::path file = dir / "pair.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
  const QImage masked = lang::LoadBitmapFile(file, 0x332211);  // 0x00BBGGRR: red 0x11
  ASSERT_FALSE(masked.isNull());
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(masked.pixel(1, 0), qRgb(0x33, 0x22, 0x11));
  EXPECT_TRUE(lang::LoadBitmapFile(dir / "missing.png", 0).isNull());
  // A file that exists but cannot be decoded gives a null image, just as a missing one does.
  kyrtest::WriteText(dir / "broken.png", "not a picture");
  EXPECT_TRUE(lang::LoadBitmapFile(dir / "broken.png", 0).isNull());
}

TEST(ResourceBitmap, LanguagePictureBeforeTheEnglishOne) {
  kyrtest::TempDir dir;
  fs::create_directories(dir / "437");
  fs::create_directories(dir / "932");
  // The files hold plain words, not pictures: only the chosen path is compared.
  kyrtest::WriteText(dir / "437" / "462.png", "english");
  kyrtest::WriteText(dir / "932" / "462.png", "japanese");
  kyrtest::WriteText(dir / "437" / "17001.png", "english");
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "932", 462), dir / "932" / "462.png");
  // 932 has no picture 17001 of its own, so the English one is found; below, 936 has no folder at
  // all and gets the same fallback.
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "932", 17001), dir / "437" / "17001.png");
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "936", 462), dir / "437" / "462.png");
  // No file 437.png exists even in the English folder, and the result is then an empty path.
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "437", 437), fs::path());
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "932", 0), fs::path());
  // 70000 lies above the 16-bit range. Like number 0, it finds nothing, and a code that is no
  // known code page does not fall back to English either, although 437/462.png exists.
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "932", 70000), fs::path());
  EXPECT_EQ(lang::FindBitmapFile(dir.path(), "../437", 462), fs::path()) << "only the five code pages";
}

TEST(ResourceBitmap, StringsAndBitmapsFallBackToEnglish) {
  EnglishAfterwards restore;
  // Read before the switch to 932, to be compared with what the same number gives after it.
  const std::string english = lang::LoadString(20523);
  ASSERT_FALSE(english.empty());
  std::string error;
  ASSERT_TRUE(lang::LoadLanguageResource("932", &error)) << error;
  EXPECT_EQ(lang::CurrentLanguageId(), 17);
  EXPECT_EQ(lang::LoadString(20523), english);
  EXPECT_EQ(lang::BitmapPath(462), lang::DefaultBitmapFolder() / "437" / "462.png");
  EXPECT_FALSE(lang::LoadBitmap(437, 0xF0F0F0).isNull());
}

}  // namespace
