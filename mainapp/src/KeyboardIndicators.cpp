// Caps Lock and Num Lock from the key events.

#include "KeyboardIndicators.h"

#include <Qt>

namespace mainframe {
namespace {

// One lock: the platform's state before the event where it gives one, then
// the lock key's own press toggles it. The release of the lock key keeps
// what its press gave: X11 takes a lock off only at the release of its
// second press, so the state with that release still shows it on.
bool Follow(bool current, bool isLockKey, bool press, bool autoRepeat, std::optional<bool> before) {
  bool on = current;
  if (before && !(isLockKey && !press)) on = *before;
  if (isLockKey && press && !autoRepeat) on = !on;
  return on;
}

}  // namespace

bool CKeyboardIndicators::OnKeyEvent(bool press, int qtKey, std::optional<std::uint32_t> nativeState, bool autoRepeat) {
  std::optional<bool> capsBefore;
  std::optional<bool> numBefore;
  if (nativeState) {
    capsBefore = (*nativeState & kX11LockMask) != 0;
    numBefore = (*nativeState & kX11NumLockMask) != 0;
  }
  const bool caps = Follow(m_caps, qtKey == Qt::Key_CapsLock, press, autoRepeat, capsBefore);
  const bool num = Follow(m_num, qtKey == Qt::Key_NumLock, press, autoRepeat, numBefore);
  const bool changed = caps != m_caps || num != m_num;
  m_caps = caps;
  m_num = num;
  return changed;
}

}  // namespace mainframe
