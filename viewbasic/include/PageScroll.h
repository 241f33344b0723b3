#pragma once
// The scrollable base dialog's scrolling without widgets: a page of
// `controls` control rows of which `paper` fit the client height; the
// virtual height, one line, the scroll position and what a request, the
// wheel or a focused control does to it.

#include <cstdint>

#include "CurveCtrlModel.h"  // the scroll request codes (SB_LINEUP ...)

// What bringing a control into view asks for.
struct PageScrollAction {
  bool toTop = false;     // scroll to position 0 first
  bool toEnd = false;     // scroll to the last position
  int lineDowns = 0;      // line-down requests to post
  int lineUps = 0;        // line-up requests to post
};

class CPageScroll {
 public:
  // A paper count of 0 or less counts as one page (no scroll bar).
  void SetLayout(int controls, int paper, int clientHeight);
  bool HasScrollBar() const;
  int Page() const { return m_page; }
  int Maximum() const;   // the virtual height H (0 without a scroll bar)
  int Line() const;      // P / paper (0 without a scroll bar)
  int Position() const { return m_position; }
  int LastPosition() const;  // H - P

  // Moves by a scroll request; the pixels the content moved by.
  int Scroll(int code, int trackPosition = 0);
  // Requests of one wheel turn: positive line-ups, negative line-downs.
  static int WheelRequests(int delta, int wheelLines);

  // Bringing a control whose rectangle spans top ... bottom (virtual
  // coordinates) into view; direction 0 the current control (at `index` in
  // the control list), 1 the next, 2 the previous.
  PageScrollAction Reveal(unsigned direction, int top, int bottom, int index) const;

 private:
  int m_controls = 0, m_paper = 0, m_page = 0;
  std::int64_t m_height = 0;
  int m_position = 0;
};
