#pragma once
// Numbered window messages between the parts of the GUI and their worker
// threads.
//
// A receiver is a window id (never 0) with a handler, registered together
// with a QObject; the thread that QObject lives on at registration is the
// receiver's thread, and every handler call for that receiver runs there.
// Unregistering the receiver, or destroying its QObject, removes it: from
// then on Send returns 0 and Post returns false or drops the message.
//
// A message is the pair (receiver, number). The numbers are the receiver's
// own: the same number means different things on different windows.
//
// Send is synchronous. On the receiver's thread it calls the handler
// directly. From any other thread it posts the message into the receiver's
// event loop (nested and modal loops included) and blocks until the handler
// has answered. The sender is released with 0 at once when the receiver is
// removed before its handler starts, when the receiver's QThread finishes,
// or when the pending message is discarded undelivered (for the GUI thread:
// when the QCoreApplication is destroyed). Once the handler has started the
// sender always waits for its answer, so the handler may write into a reply
// record owned by the sender.
//
// The GUI thread never blocks waiting for a worker: the design sends from
// workers to the GUI, not the other way round. A Send from the GUI thread to a
// receiver on a worker thread still works as a blocking call, but a thread
// blocked in Send does not serve messages sent to it, so two threads sending
// to each other deadlock. Unregister a receiver before joining workers that
// may Send to it.
//
// Post is queued, also on the receiver's own thread, and returns at once.
// It carries a copy of its value, never a pointer into the sender.
// Messages from one sending thread to one receiver arrive in the order they
// were sent or posted (a Send on the receiver's own thread is a direct call
// and so runs ahead of messages still queued).
//
// Every function here may be called from any thread; handlers may Send to
// other receivers and may unregister their own receiver.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>

class QObject;

namespace platform {

using WindowId = std::uint32_t;

// What a handler receives. For Send, wParam and lParam are the sender's
// arguments and value is empty; for Post, lParam is 0 and value holds the
// posted copy (the handler may move it out).
struct Message {
  std::uint32_t number = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::any value;
  // True for a Send: pointers in wParam and lParam belong to the waiting
  // sender. A posted message's pointers may be gone by the time it arrives.
  bool sent = false;
};

// Returns the result of a Send; the result of a posted message is ignored.
using MessageHandler = std::function<std::intptr_t(Message& message)>;

// Adds a receiver whose handler runs on context's thread. Fails when id is 0,
// context or handler is empty, or the id is already registered.
bool RegisterReceiver(WindowId id, QObject* context, MessageHandler handler);

// Removes a receiver and releases its pending senders with 0. False when the
// id is not registered.
bool UnregisterReceiver(WindowId id);

bool IsReceiverRegistered(WindowId id);

std::intptr_t Send(WindowId receiver, std::uint32_t number, std::uintptr_t wParam = 0,
                   std::intptr_t lParam = 0);

// False when the receiver does not exist; the value is moved into the message.
bool Post(WindowId receiver, std::uint32_t number, std::uintptr_t wParam = 0,
          std::any value = {});

// The one process-wide main window, by id; 0 clears it. The id stays set
// when its receiver goes away; messages to it then find no receiver.
void SetMainWindow(WindowId id);
void ClearMainWindow();
WindowId MainWindow();  // 0 when none is set

// Send / Post to the main window: 0 / false when none is set.
std::intptr_t SendToMainWindow(std::uint32_t number, std::uintptr_t wParam = 0,
                               std::intptr_t lParam = 0);
bool PostToMainWindow(std::uint32_t number, std::uintptr_t wParam = 0, std::any value = {});

// Typed calls over the raw numbers: wParam points to the sender's request and
// lParam to its reply record. The handler fills the reply and returns non-zero;
// SendTyped gives the reply, or nothing when the handler returned 0 or the
// receiver is gone.
template <typename Reply, typename Request>
std::optional<Reply> SendTyped(WindowId receiver, std::uint32_t number, const Request& request) {
  Reply reply{};
  const std::intptr_t handled = Send(receiver, number, reinterpret_cast<std::uintptr_t>(&request),
                                     reinterpret_cast<std::intptr_t>(&reply));
  if (handled == 0) return std::nullopt;
  return reply;
}

template <typename Request>
const Request& RequestOf(const Message& message) {
  return *reinterpret_cast<const Request*>(message.wParam);
}

template <typename Reply>
Reply& ReplyOf(const Message& message) {
  return *reinterpret_cast<Reply*>(message.lParam);
}

}  // namespace platform
