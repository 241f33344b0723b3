// CAP and NUM from key events, with and without the platform's modifier state.

#include "KeyboardIndicators.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

using mainframe::kX11LockMask;
using mainframe::kX11NumLockMask;

struct Key {
  bool press;
  int key;
  // Empty means that the platform reports no state. That differs from 0, which reports both locks
  // as off and can therefore clear an indicator.
  std::optional<std::uint32_t> native;
  bool autoRepeat;
  bool caps;  // the indicators after the event
  bool num;
};

// The events of a sequence build on each other, starting from fresh indicators with both locks
// off.
struct Sequence {
  const char* name;
  std::vector<Key> keys;
};

// X11 reports the modifier state from before the event. The first Caps Lock press therefore comes
// with 0 although the lock goes on, and the second with the lock bit although the indicator goes
// off. The release after it still carries the bit; taking it over would switch the indicator on
// again, so the key's own lock is not read from its release. The other lock is read: Num Lock
// pressed with the Caps bit set turns both on.
const Sequence kSequences[] = {
    {"without a platform state each press toggles",
     {{true, Qt::Key_CapsLock, {}, false, true, false},
      {false, Qt::Key_CapsLock, {}, false, true, false},
      {true, Qt::Key_A, {}, false, true, false},
      {true, Qt::Key_NumLock, {}, false, true, true},
      {true, Qt::Key_CapsLock, {}, false, false, true},
      {false, Qt::Key_CapsLock, {}, false, false, true}}},
    {"an auto-repeated press toggles nothing",
     {{true, Qt::Key_CapsLock, {}, false, true, false},
      {true, Qt::Key_CapsLock, {}, true, true, false},
      {true, Qt::Key_CapsLock, {}, true, true, false}}},
    {"another key brings the state the platform reports",
     {{true, Qt::Key_A, kX11LockMask | kX11NumLockMask, false, true, true},
      {false, Qt::Key_A, kX11NumLockMask, false, false, true},
      {true, Qt::Key_B, 0u, false, false, false}}},
    {"X11: the lock goes on at the first press, off at the second press's release",
     {{true, Qt::Key_CapsLock, 0u, false, true, false},
      {false, Qt::Key_CapsLock, kX11LockMask, false, true, false},
      {true, Qt::Key_CapsLock, kX11LockMask, false, false, false},
      {false, Qt::Key_CapsLock, kX11LockMask, false, false, false},
      {true, Qt::Key_A, 0u, false, false, false}}},
    {"X11: Num Lock alike, Caps Lock kept from the state",
     {{true, Qt::Key_NumLock, kX11LockMask, false, true, true},
      {false, Qt::Key_NumLock, kX11LockMask | kX11NumLockMask, false, true, true},
      {true, Qt::Key_NumLock, kX11LockMask | kX11NumLockMask, false, true, false},
      {false, Qt::Key_NumLock, kX11LockMask | kX11NumLockMask, false, true, false}}},
};

TEST(KeyboardIndicators, FollowTheKeys) {
  for (const Sequence& sequence : kSequences) {
    mainframe::CKeyboardIndicators indicators;
    for (std::size_t i = 0; i < sequence.keys.size(); ++i) {
      const Key& k = sequence.keys[i];
      // Both values are kept from before the event, because the return value is checked against
      // them.
      const bool caps = indicators.CapsLock();
      const bool num = indicators.NumLock();
      const bool changed = indicators.OnKeyEvent(k.press, k.key, k.native, k.autoRepeat);
      EXPECT_EQ(indicators.CapsLock(), k.caps) << sequence.name << ", event " << i;
      EXPECT_EQ(indicators.NumLock(), k.num) << sequence.name << ", event " << i;
      // The result is true only when one of the indicators differs from before. A release or an
      // auto-repeated press that changes nothing has to return false.
      EXPECT_EQ(changed, caps != k.caps || num != k.num) << sequence.name << ", event " << i;
    }
  }
}

}  // namespace
