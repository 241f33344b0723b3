#pragma once
// Painting tests: a model scene with its painter in DejaVu Sans and the
// light plain theme, rendered into an image the size of the client area
// (magenta where nothing was drawn), and pictures saved to
// build/screenshots/.

#include "CurveModelSupport.h"
#include "CurvePainter.h"

#include "testsupport/test_support.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace curvetest {

inline QRgb Rgb(std::uint32_t colorRef) { return ColorFromRef(colorRef).rgb(); }

struct Painted {
  QFont font{"DejaVu Sans"}, small{"DejaVu Sans"}, bold{"DejaVu Sans"};
  curvetest::Scene scene;
  CCurveCtrlPainter painter{scene.model};
  Painted(int type, int w, int h, std::vector<curvetest::CurveValues> curves) : scene(type, w, h, std::move(curves)) {
    font.setPixelSize(13);
    small.setPixelSize(11);
    bold.setPixelSize(13);
    bold.setBold(true);
    painter.SetFonts({&font, &small, &bold});
    scene.model.SetBkColorInfo(PlainCurveTheme(false));
    scene.model.Rebuild();
  }
  QImage Render() {
    const KYRRECT& c = scene.model.m_rcClient;
    QImage image(c.Width(), c.Height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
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
