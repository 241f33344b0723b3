/*
 * Carries queued messages into the receiver's thread: a relay picks message events out of its
 * event loop and hands them to the registry, and an event destroyed with its sender still queued
 * releases that sender.
 */
#include "message_relay.h"

#include "pending_send.h"
#include "receiver_registry.h"

#include <QThread>

namespace platform {

MessageEvent::MessageEvent(std::weak_ptr<Receiver> receiver, Message message,
                           std::shared_ptr<PendingSend> pending)
    : QEvent(EventType()),
      receiver_(std::move(receiver)),
      message_(std::move(message)),
      pending_(std::move(pending)) {}

MessageEvent::~MessageEvent() {
  // After a handled Send the state is already done, so this changes nothing.
  if (pending_) pending_->Cancel();
}

QEvent::Type MessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool Relay::event(QEvent* event) {
  if (event->type() != MessageEvent::EventType()) return QObject::event(event);
  // A count, because a nested event loop inside a handler can deliver another message before the
  // first returns.
  ++dispatching_;
  ReceiverRegistry::Instance().Deliver(*static_cast<MessageEvent*>(event));
  --dispatching_;
  return true;
}

namespace {

bool CanDeleteNow(const Relay& relay) {
  QThread* thread = relay.thread();
  // A handler that unregisters its own receiver gets here while its relay is still inside event(),
  // so deletion has to wait.
  if (thread == QThread::currentThread()) return !relay.dispatching();
  // A relay whose thread has ended (or never ran) has no event loop to delete it.
  return thread == nullptr || !thread->isRunning();
}

}  // namespace

void RelayDisposer::operator()(Relay* relay) const {
  if (CanDeleteNow(*relay)) {
    std::default_delete<Relay>()(relay);
    return;
  }
  relay->deleteLater();
}

}  // namespace platform
