// The controller in a process of its own, run by ControlMngTest:
//   fonts  prints whether a configuration file was found, the height of
//          font kind 0, whether the dialog base took the controller's set,
//          and whether a curve control built now paints with the
//          controller's fonts 0 and 3 (and their heights);
//   exit   builds the controller, draws with its font, lets the application
//          object go and exits: the controller is destroyed at exit.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CurveCtrl.h"
#include "KYR2ViewLogicControlMng.h"
#include "lang/BaseDialog.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  {
    QApplication app(argc, argv);
    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    if (std::strcmp(argv[1], "fonts") == 0) {
      std::printf("config %d\n", CKYR2ViewDataMng::GetConfigFilePath(false).isEmpty() ? 0 : 1);
      std::printf("height %d\n", controller.GetMainFont(0)->pixelSize());
      std::printf("base %d\n", CBaseDialog::m_pFontMain == controller.GetMainFont(0) ? 1 : 0);
      std::printf("base height %d\n", CBaseDialog::m_pFontMain[0].pixelSize());
      CCurveCtrl curve;
      const CurvePaintFonts& fonts = curve.Painter().Fonts();
      std::printf("curve %d %d\n", fonts.pFont == controller.GetMainFont(0) ? 1 : 0,
                  fonts.pSmallFont == controller.GetMainFont(3) ? 1 : 0);
      std::printf("curve heights %d %d %d\n", fonts.pFont->pixelSize(), fonts.pSmallFont->pixelSize(),
                  fonts.pBoldFont->pixelSize());
    } else if (std::strcmp(argv[1], "exit") == 0) {
      QImage image(64, 16, QImage::Format_RGB32);
      QPainter painter(&image);
      painter.setFont(*controller.GetMainFont(0));
      painter.drawText(2, 12, QStringLiteral("Kv"));
    } else {
      return 2;
    }
  }
  std::fflush(stdout);
  std::exit(0);
}
