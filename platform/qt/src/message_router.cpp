/*
 * Packs the arguments of the free functions into a Message and passes it to the single
 * ReceiverRegistry, which holds the receivers and the main window id. A Send carries two raw words
 * and is marked as sent, while a Post carries a value it owns and leaves lParam at 0. The main
 * window calls first look up the id and then take the same path as the others.
 */
#include "platform/message_router.h"

#include "receiver_registry.h"

namespace platform {

namespace {

Message SentMessage(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  Message message;
  message.number = number;
  message.wParam = wParam;
  message.lParam = lParam;
  message.sent = true;
  return message;
}

Message PostedMessage(std::uint32_t number, std::uintptr_t wParam, std::any value) {
  Message message;
  message.number = number;
  message.wParam = wParam;
  message.value = std::move(value);
  return message;
}

}  // namespace

bool RegisterReceiver(WindowId id, QObject* context, MessageHandler handler) {
  return ReceiverRegistry::Instance().Register(id, context, std::move(handler));
}

bool UnregisterReceiver(WindowId id) { return ReceiverRegistry::Instance().Unregister(id); }

bool IsReceiverRegistered(WindowId id) { return ReceiverRegistry::Instance().IsRegistered(id); }

std::intptr_t Send(WindowId receiver, std::uint32_t number, std::uintptr_t wParam,
                   std::intptr_t lParam) {
  // MainWindow() gives 0 when none is set, so SendToMainWindow ends here in that case.
  if (receiver == 0) return 0;
  return ReceiverRegistry::Instance().Send(receiver, SentMessage(number, wParam, lParam));
}

bool Post(WindowId receiver, std::uint32_t number, std::uintptr_t wParam, std::any value) {
  if (receiver == 0) return false;
  return ReceiverRegistry::Instance().Post(receiver,
                                           PostedMessage(number, wParam, std::move(value)));
}

void SetMainWindow(WindowId id) { ReceiverRegistry::Instance().SetMainWindow(id); }

void ClearMainWindow() { SetMainWindow(0); }

WindowId MainWindow() { return ReceiverRegistry::Instance().MainWindow(); }

std::intptr_t SendToMainWindow(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  // The id is read and its receiver looked up in two separate steps, so a change of main window in
  // between leaves this message going to the old id.
  return Send(MainWindow(), number, wParam, lParam);
}

bool PostToMainWindow(std::uint32_t number, std::uintptr_t wParam, std::any value) {
  return Post(MainWindow(), number, wParam, std::move(value));
}

}  // namespace platform
