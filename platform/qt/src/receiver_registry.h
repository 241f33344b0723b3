#pragma once
// The process-wide table of message receivers and the main window.

#include "message_relay.h"
#include "platform/message_router.h"

#include <QMetaObject>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class PendingSend;

struct Receiver {
  WindowId id = 0;
  MessageHandler handler;
  RelayPtr relay;  // lives on the receiver's thread; empty once removed
  std::vector<std::weak_ptr<PendingSend>> pending;
  QMetaObject::Connection contextDestroyed;
  QMetaObject::Connection threadFinished;
};

class ReceiverRegistry {
 public:
  static ReceiverRegistry& Instance();

  bool Register(WindowId id, QObject* context, MessageHandler handler);
  bool Unregister(WindowId id);
  bool IsRegistered(WindowId id) const;

  std::intptr_t Send(WindowId id, Message message);
  bool Post(WindowId id, Message message);

  // Runs a queued message on the receiver's thread (called by its relay).
  void Deliver(MessageEvent& event);

  void SetMainWindow(WindowId id);
  WindowId MainWindow() const;

 private:
  // Both with mutex_ held.
  std::shared_ptr<Receiver> FindLocked(WindowId id) const;
  bool IsCurrentLocked(const std::shared_ptr<Receiver>& receiver) const;

  void Remove(const std::shared_ptr<Receiver>& receiver);
  void CancelPending(const std::weak_ptr<Receiver>& receiver);

  mutable std::mutex mutex_;
  std::map<WindowId, std::shared_ptr<Receiver>> receivers_;
  WindowId mainWindow_ = 0;
};

}  // namespace platform
