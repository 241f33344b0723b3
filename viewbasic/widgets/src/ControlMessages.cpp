/*
 * Finds the window that a control reports to, sends or posts messages there, and gives widgets
 * integer handles. Receiver id and handle are kept as dynamic properties on the widget itself, so
 * both disappear with it and need no table. Sending and posting look the receiver up again on each
 * call, so a reparented control reports to its new ancestors.
 */
#include "ControlMessages.h"

#include <QVariant>

#include <atomic>

#include "lang/BaseDialog.h"

namespace {

constexpr char kReceiverProperty[] = "kyrControlReceiver";
constexpr char kHandleProperty[] = "kyrWindowHandle";

}  // namespace

namespace controlmsg {

void SetControlReceiver(QWidget* window, platform::WindowId id) {
  if (window != nullptr) window->setProperty(kReceiverProperty, QVariant::fromValue<quint32>(id));
}

platform::WindowId ParentReceiver(const QWidget* control) {
  for (const QWidget* window = control != nullptr ? control->parentWidget() : nullptr; window != nullptr;
       window = window->parentWidget()) {
    const QVariant id = window->property(kReceiverProperty);
    // A stored id of 0 counts as unset. On the same window a nonzero id wins over the dialog's
    // own.
    if (id.isValid() && id.toUInt() != 0) return id.toUInt();
    if (const auto* dialog = qobject_cast<const CBaseDialog*>(window)) return dialog->GetWindowId();
  }
  return 0;
}

std::int32_t WindowHandle(QWidget* window) {
  // Handles count up from 0x20000000; 0 stands for a null widget.
  static std::atomic<std::int32_t> next{0x20000000};
  if (window == nullptr) return 0;
  const QVariant handle = window->property(kHandleProperty);
  if (handle.isValid()) return handle.toInt();
  const std::int32_t made = next++;
  window->setProperty(kHandleProperty, made);
  return made;
}

std::intptr_t SendToParent(const QWidget* control, std::uint32_t number, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  const platform::WindowId receiver = ParentReceiver(control);
  return receiver == 0 ? 0 : platform::Send(receiver, number, wParam, lParam);
}

bool PostToParent(const QWidget* control, std::uint32_t number, std::uintptr_t wParam) {
  const platform::WindowId receiver = ParentReceiver(control);
  return receiver != 0 && platform::Post(receiver, number, wParam);
}

}  // namespace controlmsg
