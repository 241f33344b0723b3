// The scrollable page: range, page and line from the control and paper
// counts, the scroll requests, the wheel and bringing a control into view.

#include "PageScroll.h"

#include <gtest/gtest.h>

namespace {

// Drives CPageScroll through layouts and scroll requests without a window. Scroll returns the
// signed distance moved and keeps the new position, so each request starts where the last one
// ended and their order matters.
TEST(BaseDlg, TenControlsOnPaperFive) {
  CPageScroll page;
  // Five controls share a page of 200, so a line is 200 / 5 = 40 and the range 10 * 40 = 400.
  page.SetLayout(10, 5, 200);
  EXPECT_TRUE(page.HasScrollBar());
  EXPECT_EQ(page.Maximum(), 400);
  EXPECT_EQ(page.Page(), 200);
  EXPECT_EQ(page.Line(), 40);
  EXPECT_EQ(page.Scroll(SB_THUMBTRACK, 200), 200);
  EXPECT_EQ(page.Scroll(SB_LINEDOWN), 0);
  EXPECT_EQ(page.Position(), 200);
  EXPECT_EQ(page.Scroll(SB_LINEUP), -40);
  // This request moves nothing: the position stays 160, so the page up below stops after -160.
  EXPECT_EQ(page.Scroll(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(page.Scroll(SB_PAGEUP), -160);
  EXPECT_EQ(page.Scroll(SB_BOTTOM), 200);
  EXPECT_EQ(page.Scroll(SB_TOP), -200);
}

TEST(BaseDlg, NoScrollBarForFewControlsOrNoPaper) {
  struct Case { int controls, paper; };
  for (const Case c : {Case{5, 5}, Case{10, 0}, Case{10, -3}}) {
    CPageScroll page;
    page.SetLayout(c.controls, c.paper, 200);
    EXPECT_FALSE(page.HasScrollBar()) << c.controls << " " << c.paper;
    EXPECT_EQ(page.Scroll(SB_LINEDOWN), 0);
    EXPECT_EQ(page.LastPosition(), 0);
  }
  CPageScroll huge;
  huge.SetLayout(2000000000, 1, 2000);
  EXPECT_GT(huge.Maximum(), 0);  // 64-bit product, capped
}

TEST(BaseDlg, WheelAndReveal) {
  EXPECT_EQ(CPageScroll::WheelRequests(-120, 3), -3);
  EXPECT_EQ(CPageScroll::WheelRequests(240, 3), 6);
  CPageScroll page;
  page.SetLayout(10, 5, 200);
  EXPECT_TRUE(page.Reveal(1, 0, 30, 0).toTop);
  EXPECT_TRUE(page.Reveal(1, 370, 400, 9).toEnd);
  const PageScrollAction inside = page.Reveal(1, 40, 70, 1);
  EXPECT_FALSE(inside.toTop || inside.toEnd || inside.lineDowns || inside.lineUps);
  // One line of 40 moves the page from 0..200 to 40..240, which takes in the bottom at 230.
  EXPECT_EQ(page.Reveal(1, 200, 230, 5).lineDowns, 1);
  const PageScrollAction current = page.Reveal(0, 280, 310, 7);
  EXPECT_TRUE(current.toTop);
  EXPECT_EQ(current.lineDowns, 7);
}

}  // namespace
