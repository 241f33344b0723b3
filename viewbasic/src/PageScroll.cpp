/*
 * Works out a page's scroll range and position from its control count, the number that fits on one
 * page and the client height. SetLayout must come first, since the other calculations use its
 * values. Scroll moves the position, while Reveal only returns the steps for the caller to take.
 */
#include "PageScroll.h"

#include <algorithm>
#include <limits>

void CPageScroll::SetLayout(int controls, int paper, int clientHeight) {
  m_controls = std::max(controls, 0);
  m_paper = paper;
  m_page = std::max(clientHeight, 0);
  // The product is formed in 64 bits. With height 600, 30 controls and 10 per page it gives 1800,
  // so the last position is 1200 and a line is 60.
  m_height = HasScrollBar() ? static_cast<std::int64_t>(m_page) * m_controls / m_paper : m_page;
  m_height = std::min<std::int64_t>(m_height, std::numeric_limits<int>::max());
  m_position = std::clamp(m_position, 0, LastPosition());
}

bool CPageScroll::HasScrollBar() const { return m_paper > 0 && m_controls > m_paper; }

int CPageScroll::Maximum() const { return HasScrollBar() ? static_cast<int>(m_height) : 0; }

int CPageScroll::Line() const { return HasScrollBar() ? m_page / m_paper : 0; }

int CPageScroll::LastPosition() const { return HasScrollBar() ? static_cast<int>(m_height - m_page) : 0; }

int CPageScroll::Scroll(int code, int trackPosition) {
  std::int64_t target = m_position;
  switch (code) {
    case SB_LINEUP: target -= Line(); break;
    case SB_LINEDOWN: target += Line(); break;
    case SB_PAGEUP: target -= m_page; break;
    case SB_PAGEDOWN: target += m_page; break;
    case SB_THUMBTRACK: target = trackPosition; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = LastPosition(); break;
    default: break;
  }
  const int next = static_cast<int>(std::clamp<std::int64_t>(target, 0, LastPosition()));
  // The clamped distance is returned, so it is 0 at either end.
  const int moved = next - m_position;
  m_position = next;
  return moved;
}

// Dividing first drops partial steps: 60 gives 0, and -240 with 3 lines gives -6.
int CPageScroll::WheelRequests(int delta, int wheelLines) { return delta / 120 * wheelLines; }

PageScrollAction CPageScroll::Reveal(unsigned direction, int top, int bottom, int index) const {
  PageScrollAction action;
  if (!HasScrollBar()) return action;
  if (top == 0) {
    action.toTop = true;
    return action;
  }
  if (bottom == Maximum()) {
    action.toEnd = true;
    return action;
  }
  if (top >= m_position && bottom <= m_position + m_page) return action;
  if (direction == 1) action.lineDowns = 1;
  else if (direction == 2) action.lineUps = 1;
  else action.toTop = true, action.lineDowns = std::max(index, 0);
  return action;
}
