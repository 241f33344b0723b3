// The drawing-in-progress dialog: the dots rule as a function and the
// dialog's ticks, white background and closing.

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

#include "KYR2ViewLogicPaintingDlg.h"
#include "PaintingText.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

namespace {

struct DotsCase {
  const char* start;
  const char* restart;
  std::vector<const char*> ticks;  // the text after each tick
};

// A tick adds a dot while the part from the first dot to the end has fewer than six characters; at
// six the restart text replaces everything. "Ab.cd" starts with the three characters ".cd", so
// three more dots fit before "Again".
const DotsCase kDotsCases[] = {
    {"Drawing",
     "Again",
     {"Drawing.", "Drawing..", "Drawing...", "Drawing....", "Drawing.....", "Drawing......", "Again", "Again."}},
    // Two characters after the template's dot: replaced on the 4th tick.
    {"Ab.cd", "Again", {"Ab.cd.", "Ab.cd..", "Ab.cd...", "Again", "Again."}},
    {"", "Again", {".", "..", "...", "....", ".....", "......", "Again"}},
    // A restart text with dots of its own counts from its first dot.
    {"Go", "W.x", {"Go.", "Go..", "Go...", "Go....", "Go.....", "Go......", "W.x", "W.x.", "W.x..", "W.x...", "W.x....", "W.x"}},
};

TEST(PaintingDialog, DotsRule) {
  for (const DotsCase& c : kDotsCases) {
    QString text = QString::fromUtf8(c.start);
    for (std::size_t tick = 0; tick < c.ticks.size(); ++tick) {
      // The result is the next input, so one wrong tick also shifts the ticks after it.
      text = NextPaintingText(text, QString::fromUtf8(c.restart));
      EXPECT_EQ(text, QString::fromUtf8(c.ticks[tick])) << c.start << " tick " << tick + 1;
    }
  }
}

TEST(PaintingDialog, TicksGrowTheTemplateTextThenRestartWithString17500) {
  const QString base = QString::fromStdString(lang::LoadString(17499));
  const QString restart = QString::fromStdString(lang::LoadString(17500));
  // A dot inside either language text would shorten the count, and the six ticks below would no
  // longer fit.
  ASSERT_FALSE(base.contains('.'));
  ASSERT_FALSE(restart.contains('.'));
  CKYR2ViewLogicPaintingDlg dialog;
  dialog.Create();
  EXPECT_EQ(dialog.GetText(), base);
  // The handler is called directly, so the test does not wait for a real timer.
  for (int tick = 0; tick < 6; ++tick) dialog.OnTimer(1);
  EXPECT_EQ(dialog.GetText(), base + "......");
  dialog.OnTimer(1);
  EXPECT_EQ(dialog.GetText(), restart);
  dialog.OnTimer(1);
  EXPECT_EQ(dialog.GetText(), restart + ".");
}

TEST(PaintingDialog, CloseHidesAndTheDotsGoOnAtTheNextShow) {
  CKYR2ViewLogicPaintingDlg dialog;
  dialog.Create();
  dialog.show();
  dialog.OnTimer(1);
  dialog.OnTimer(1);
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  dialog.OnTimer(1);  // the timer keeps ticking while hidden
  dialog.Create();    // a second Create builds nothing again
  dialog.show();
  // Two ticks while shown and one while hidden make three dots, which also shows that the second
  // Create left the text alone. Four dots would pass this line too, so the next one rules them
  // out.
  EXPECT_TRUE(dialog.GetText().endsWith("..."));
  EXPECT_FALSE(dialog.GetText().endsWith("...."));
}

TEST(PaintingDialog, ScreenshotIsWhiteWithTheText) {
  CKYR2ViewLogicPaintingDlg dialog;
  dialog.Create();
  for (int tick = 0; tick < 3; ++tick) dialog.OnTimer(1);
  dialog.show();
  // Lets the pending show and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage image = langtest::SaveScreenshot(dialog, "painting_dialog");
  ASSERT_FALSE(image.isNull());
  // Two opposite corners are sampled two pixels in from the edge.
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), qRgb(255, 255, 255));
  // The label's id is the number of its string. Its position is relative to its parent and is used
  // below as image coordinates, so it must be a direct child and the picture unscaled.
  const QWidget* text = dialog.GetDlgItem(17499);
  bool dark = false;
  // Stops at the first pixel with a grey value below 100, since one dark pixel proves that text
  // was painted.
  for (int y = text->y(); y < text->y() + text->height() && !dark; ++y)
    for (int x = text->x(); x < text->x() + text->width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 100;
  EXPECT_TRUE(dark) << "the text is drawn";
  EXPECT_EQ(dialog.GetText(), QString::fromStdString(lang::LoadString(17499)) + "...");
}

}  // namespace
