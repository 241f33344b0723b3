#pragma once
// The notification messages of the basic controls and how they reach their
// parent: through the message router to the receiver of the nearest parent
// that has one (a window id set with SetControlReceiver, else the dialog's
// own id). Without such a parent nothing is sent. The numbers are the
// controls' own: the same numbers mean other things on other windows.

#include <QWidget>

#include <cstdint>

#include "platform/message_router.h"

inline constexpr std::uint32_t WM_GET_COMBOBOX_CONTENT = 0x1500;  // list -> parent: row, column
inline constexpr std::uint32_t WM_SET_CONTENT = 0x1600;           // an edit committed a text
inline constexpr std::uint32_t WM_SEL_CELL_CHANGED = 0x1601;      // new row, new column
inline constexpr std::uint32_t WM_POPUP_EDIT_SHOW = 0x1602;       // row, column
inline constexpr std::uint32_t WM_IS_ENABLE_CLICK = 0x1603;       // (row << 16) + column; 1 allows
inline constexpr std::uint32_t WM_EDIT_CHANGED = 0x1700;
inline constexpr std::uint32_t WM_EN_CHANGED = 0x1800;
inline constexpr std::uint32_t WM_CURVE_CHANGE_DROP_DOWN = 0x512;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;  // (code << 16) + control id, the control
inline constexpr std::uint32_t EN_CHANGE = 0x0300;   // an edit's text changed
inline constexpr std::uint32_t EN_UPDATE = 0x0400;   // an edit is about to show a changed text
inline constexpr std::uint32_t NM_MASKEDIT_VALIDATE = 0x8136;

// WM_NOTIFY's header.
struct NMHDR {
  QWidget* hwndFrom = nullptr;
  std::uintptr_t idFrom = 0;
  std::uint32_t code = 0;
};

// The masked edit's question when it loses the focus; the parent may clear
// nAllow (the edit keeps the focus) and move the caret.
struct _stMaskValidateNotify {
  NMHDR hdr;
  int nAllow = 1;
  int nDefaultValidation = 1;
  int nCaretPos = 0;
};

namespace controlmsg {

// Gives a window the router receiver its child controls report to.
void SetControlReceiver(QWidget* window, platform::WindowId id);
// The receiver of the control's parent window; 0 when there is none.
platform::WindowId ParentReceiver(const QWidget* control);

// The 32-bit window handle of a control in the main frame's messages
// (WM_SET_DROPDOWN_COMBO, WM_REGISTER_NOTIFY): unique in the process, the
// same for the life of the widget.
std::int32_t WindowHandle(QWidget* window);

// Send / Post to the parent's receiver; 0 / false without one.
std::intptr_t SendToParent(const QWidget* control, std::uint32_t number, std::uintptr_t wParam = 0,
                           std::intptr_t lParam = 0);
bool PostToParent(const QWidget* control, std::uint32_t number, std::uintptr_t wParam = 0);

template <typename T>
std::uintptr_t W(T* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}
template <typename T>
std::intptr_t L(T* pointer) {
  return reinterpret_cast<std::intptr_t>(pointer);
}
// The payload of a message, as the sender passed it.
template <typename T>
T* Ptr(std::uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

}  // namespace controlmsg
