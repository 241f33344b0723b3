#pragma once
// The CAP and NUM indicators of the main frame's status bar: whether Caps
// Lock and Num Lock are on, followed from the key events the program sees.
// Where the platform reports its modifier state with a key event (X11: the
// event's state field, as it was before the key), that state is taken;
// elsewhere each press of the lock key toggles its indicator. Qt offers no
// query of the lock state, so both read off until the first key event.

#include <cstdint>
#include <optional>

namespace mainframe {

// X11's modifier bits: Lock, and Mod2, where the keymaps put Num Lock.
inline constexpr std::uint32_t kX11LockMask = 0x02;
inline constexpr std::uint32_t kX11NumLockMask = 0x10;

class CKeyboardIndicators {
 public:
  // A key press or release with its Qt key code; `nativeState` the
  // platform's modifier state with the event, nothing when it gives none.
  // An auto-repeated press toggles nothing. True when an indicator changed.
  bool OnKeyEvent(bool press, int qtKey, std::optional<std::uint32_t> nativeState, bool autoRepeat = false);

  bool CapsLock() const { return m_caps; }
  bool NumLock() const { return m_num; }

 private:
  bool m_caps = false;
  bool m_num = false;
};

}  // namespace mainframe
