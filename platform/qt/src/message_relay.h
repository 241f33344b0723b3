#pragma once
// The QObject that carries a receiver's queued messages into the event loop
// of the receiver's thread, and the event that carries one message.

#include "platform/message_router.h"

#include <QEvent>
#include <QObject>

#include <memory>

namespace platform {

struct Receiver;
class PendingSend;

class MessageEvent : public QEvent {
 public:
  MessageEvent(std::weak_ptr<Receiver> receiver, Message message,
               std::shared_ptr<PendingSend> pending);
  // An event destroyed undelivered (receiver gone, application closing)
  // releases its sender with 0.
  ~MessageEvent() override;

  static QEvent::Type EventType();

  const std::weak_ptr<Receiver>& receiver() const { return receiver_; }
  Message& message() { return message_; }
  // Empty for posted messages.
  const std::shared_ptr<PendingSend>& pending() const { return pending_; }

 private:
  std::weak_ptr<Receiver> receiver_;
  Message message_;
  std::shared_ptr<PendingSend> pending_;
};

class Relay : public QObject {
 public:
  using QObject::QObject;

  // True while a message of this relay is being handled on its thread.
  bool dispatching() const { return dispatching_ > 0; }

 protected:
  bool event(QEvent* event) override;

 private:
  int dispatching_ = 0;
};

// Deletes a relay at once where that is safe, or from its own event loop.
struct RelayDisposer {
  void operator()(Relay* relay) const;
};

using RelayPtr = std::unique_ptr<Relay, RelayDisposer>;

}  // namespace platform
