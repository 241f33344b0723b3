// KYR2Main on a real X server (Xvfb, the xcb platform): the window shows its
// panes, toolbars and status bar (CAP and NUM empty while the locks are
// off), and a second start brings it to the front. Each run has its own X
// server, runtime folder and IPC namespace; the script stops what it starts
// by its PID. The server picks its own free display (-displayfd): two
// parallel `xvfb-run -a` can choose the same number, and the loser's
// programs then find no display.

#include "MainAppFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <map>
#include <sstream>
#include <string>

namespace {

const std::string kServerArgs = "-screen 0 1280x1024x24";

// Pixels that differ from the area's most common colour: its text, icons and edges.
int ForegroundPixels(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return area.width() * area.height() - most;
}

class MainWindowXvfb : public testing::Test {
 protected:
  void SetUp() override {
    KYR_REQUIRE_TOOL("xvfb-run");
    kyrtest::WriteText(folders_.config(), mainapptest::ConfigText(folders_.logFolder().string()));
  }
  kyrtest::ProcessResult UnderXvfb(const std::string& script) {
    const auto file = folders_.work() / "run.sh";
    const std::string display = (folders_.work() / "display").string();
    kyrtest::WriteText(file,
                       "Xvfb -displayfd 3 -nolisten tcp " + kServerArgs + " 3>'" + display +
                           "' >/dev/null 2>&1 & xvfb=$!\n"
                           "trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT\n"
                           "for i in $(seq 400); do [ -s '" + display + "' ] && break; sleep 0.05; done\n"
                           "[ -s '" + display + "' ] || { echo 'Xvfb did not start'; exit 1; }\n"
                           "export DISPLAY=:$(cat '" + display + "')\n"
                           "export QT_QPA_PLATFORM=xcb\n" + script);
    return kyrtest::RunProcess({"/bin/bash", file.string()});
  }
  mainapptest::AppFolders folders_{std::nullopt};
};

TEST_F(MainWindowXvfb, TheWindowShowsItsPanesBarsAndStatusBar) {
  const auto shot = folders_.work() / "xvfb_main.png";
  const auto result = UnderXvfb("'" + folders_.KYR2Main().string() + "' --screenshot '" + shot.string() + "'\n");
  ASSERT_EQ(result.exit_code, 0) << result.output;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(shot.string()))) << result.output;
  ASSERT_EQ(image.size(), QSize(1200, 800));
  image.save(QString::fromStdString(folders_.Screenshot("main_window_xvfb").string()));
  const struct {
    const char* name;
    QRect area;
  } areas[] = {
      {"the toolbars", QRect(0, 24, 330, 34)},
      {"the project pane's caption", QRect(0, 62, 190, 18)},
      {"the parameter pane's caption", QRect(960, 62, 235, 18)},
      {"the status bar's first pane", QRect(0, 782, 120, 16)},
  };
  for (const auto& a : areas) EXPECT_GT(ForegroundPixels(image, a.area), 30) << a.name;
  // The server starts with Caps Lock and Num Lock off: CAP and NUM show nothing.
  EXPECT_LT(ForegroundPixels(image, QRect(1080, 782, 100, 16)), 5) << "the caps and num panes";
  // The panes' client areas are plain, the child-window area darker than they.
  EXPECT_EQ(ForegroundPixels(image, QRect(20, 200, 150, 300)), 0);
  EXPECT_LT(QColor(image.pixel(600, 400)).lightness(), QColor(image.pixel(100, 300)).lightness());
}

TEST_F(MainWindowXvfb, AHandOverBringsTheWindowToTheFront) {
  KYR_REQUIRE_TOOL("xwininfo");
  const std::string main = "'" + folders_.KYR2Main().string() + "'";
  const std::string dialogs = "'" + (folders_.KYR2Main().parent_path() / "kyr2-dialogs").string() + "'";
  const std::string script =
      "top() { xwininfo -root -children | grep -m1 -o '\"Kyrolith\"\\|\"Please wait\"'; }\n"
      "shown() { xwininfo -root -children | grep -q \"$1\"; }\n" +
      main + " & first=$!\n"
      "for i in $(seq 200); do shown '\"Kyrolith\"' && break; sleep 0.05; done\n" +
      dialogs + " wait --seconds 20 & dialog=$!\n"
      "for i in $(seq 200); do shown '\"Please wait\"' && break; sleep 0.05; done\n"
      "sleep 0.5\n"
      "echo \"before $(top)\"\n" +
      "timeout 60 " + main + "; echo \"second $?\"\n"
      "for i in $(seq 100); do [ \"$(top)\" = '\"Kyrolith\"' ] && break; sleep 0.05; done\n"
      "echo \"after $(top)\"\n"
      "kill -TERM $first $dialog\n"
      "for i in $(seq 300); do kill -0 $first 2>/dev/null || break; sleep 0.1; done\n"
      "kill -KILL $first 2>/dev/null; wait $first; echo \"first $?\"\n"
      "kill -KILL $dialog 2>/dev/null || true\n";
  const auto result = UnderXvfb(script);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("before \"Please wait\""), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("second 0"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("after \"Kyrolith\""), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("first 0"), std::string::npos) << result.output;
}

}  // namespace
