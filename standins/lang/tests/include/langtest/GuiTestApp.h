#pragma once
// Support of the widget tests of the GUI libraries: one QApplication for the
// test process (offscreen, as test_main sets it) and screenshots saved into
// the build folder (build/screenshots/) for a person to look at.

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "testsupport/test_support.h"

namespace langtest {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  static inline int argc_ = 1;
  static inline char name_[] = "gui_tests";
  static inline char* argv_[] = {name_, nullptr};
  static inline std::unique_ptr<QApplication> app_;
};

// Include in one source of a test program to get the application.
#define LANGTEST_QT_APPLICATION()                                                      \
  [[maybe_unused]] testing::Environment* const kLangtestQtEnvironment =                \
      testing::AddGlobalTestEnvironment(new langtest::QtEnvironment)  // gtest owns it

inline std::filesystem::path ScreenshotFolder() {
  const std::filesystem::path folder = kyrtest::ProgramDir().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return folder;
}

// Grabs the widget and saves it as build/screenshots/<name>.png; the image.
inline QImage SaveScreenshot(QWidget& widget, const std::string& name) {
  const QImage image = widget.grab().toImage();
  const auto file = ScreenshotFolder() / (name + ".png");
  EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
  return image;
}

}  // namespace langtest
