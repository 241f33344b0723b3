#pragma once
// Painting tests: a model scene with its painter in DejaVu Sans and the
// light plain theme, the model measuring texts in the painter's small font
// (as the widget's model does), rendered into an image the size of the
// client area (magenta where nothing was drawn), and pictures saved to
// build/screenshots/.

#include "CurveModelSupport.h"
#include "CurvePainter.h"

#include "testsupport/test_support.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace curvetest {

inline QRgb Rgb(std::uint32_t colorRef) { return ColorFromRef(colorRef).rgb(); }

// Text sizes in a font, as the widget answers them.
struct FontMetrics : ICurveTextMetrics {
  const QFont* font = nullptr;
  int TextWidth(const QString& text) const override { return QFontMetrics(*font).horizontalAdvance(text); }
  int TextHeight(const QString&) const override { return QFontMetrics(*font).height(); }
};

struct Painted {
  QFont font{"DejaVu Sans"}, small{"DejaVu Sans"}, bold{"DejaVu Sans"};
  FontMetrics metrics;
  curvetest::Scene scene;
  CCurveCtrlPainter painter{scene.model};
  Painted(int type, int w, int h, std::vector<curvetest::CurveValues> curves) : scene(type, w, h, std::move(curves)) {
    font.setPixelSize(13);
    small.setPixelSize(11);
    bold.setPixelSize(13);
    bold.setBold(true);
    painter.SetFonts({&font, &small, &bold});
    metrics.font = &small;
    scene.model.SetTextMetrics(&metrics);
    scene.model.SetBkColorInfo(PlainCurveTheme(false));
    scene.model.Rebuild();
  }
  // The whole picture, or only what lies in `clip` (magenta elsewhere).
  QImage Render(const QRegion& clip = QRegion()) {
    const KYRRECT& c = scene.model.m_rcClient;
    QImage image(c.Width(), c.Height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    if (!clip.isEmpty()) p.setClipRegion(clip);
    painter.Paint(&p);
    return image;
  }
};

inline void Save(const QImage& image, const std::string& name) {
  const auto folder = kyrtest::ProgramDir().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
}

}  // namespace curvetest
