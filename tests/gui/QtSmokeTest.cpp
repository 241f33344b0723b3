// Proves that the GUI stack builds and runs here: a main window is shown on
// the offscreen platform, painted, grabbed to a PNG and read back.

#include <testsupport/test_support.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(QtSmoke, MainWindowPaintsAndGrabsToPng) {
  int argc = 1;
  char name[] = "gui_smoke_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");

  QMainWindow window;
  window.menuBar()->addMenu("&File")->addAction("&Open project");
  auto label = std::make_unique<QLabel>("Axis X: Kv 1.50");
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet("QLabel { background: white; color: black; font-size: 24px; }");
  window.setCentralWidget(label.release());  // the window owns it now
  window.resize(320, 200);
  window.show();
  QApplication::processEvents();

  kyrtest::TempDir dir;
  const auto file = dir / "main_window.png";
  const QString path = QString::fromStdString(file.string());
  ASSERT_TRUE(window.grab().save(path, "PNG"));
  ASSERT_TRUE(std::filesystem::exists(file));

  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  const qreal ratio = window.devicePixelRatioF();
  EXPECT_EQ(image.size(), window.size() * ratio);

  const QRgb first = image.pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; ++y)
    for (int x = 0; x < image.width() && !varied; ++x) varied = image.pixel(x, y) != first;
  EXPECT_TRUE(varied) << "the grabbed window is one colour";
}

}  // namespace
