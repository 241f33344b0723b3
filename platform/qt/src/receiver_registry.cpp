/*
 * Keeps the receivers by id and brings each message to its handler on the receiver's thread. A
 * Send on that thread calls the handler directly; any other message is queued as an event on the
 * receiver's relay and comes back through Deliver. Once a receiver is registered, its relay
 * pointer and pending list are used under mutex_, while handlers run and senders wait outside it.
 * Removing a receiver or the end of its thread cancels the Sends still queued, so their senders do
 * not wait for good.
 */
#include "receiver_registry.h"

#include "pending_send.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace platform {

namespace {

// Handlers are the caller's code: nothing they throw leaves the library.
std::intptr_t CallHandler(const MessageHandler& handler, Message& message) noexcept {
  try {
    return handler(message);
  } catch (...) {
    // A handler that throws counts as one that returned 0, so a waiting sender is still answered.
    return 0;
  }
}

RelayPtr MakeRelay(QObject* context) {
  auto relay = std::make_unique<Relay>();
  // Qt lets an object be moved only from the thread it lives on and only without a parent, so this
  // follows directly on its creation.
  relay->moveToThread(context->thread());
  return RelayPtr(relay.release());
}

bool OnThread(const Relay& relay) { return relay.thread() == QThread::currentThread(); }

// A thread that is not running cannot answer a queued Send.
bool CanAnswer(const Relay& relay) {
  const QThread* thread = relay.thread();
  return thread != nullptr && thread->isRunning();
}

void Enqueue(const std::shared_ptr<Receiver>& receiver, Message message,
             std::shared_ptr<PendingSend> pending) {
  // The event holds the receiver weakly, so queued messages do not keep a removed receiver alive.
  auto event = std::make_unique<MessageEvent>(receiver, std::move(message), std::move(pending));
  QCoreApplication::postEvent(receiver->relay.get(), event.release());  // takes ownership
}

void DropFinished(std::vector<std::weak_ptr<PendingSend>>& pending) {
  // An entry expires once both the sender and the event have let go of it; sweeping before each
  // new entry keeps the list from growing with finished Sends.
  std::erase_if(pending, [](const auto& entry) { return entry.expired(); });
}

void CancelAll(const std::vector<std::weak_ptr<PendingSend>>& pending) {
  for (const auto& entry : pending) {
    if (auto send = entry.lock()) send->Cancel();
  }
}

}  // namespace

ReceiverRegistry& ReceiverRegistry::Instance() {
  static ReceiverRegistry registry;
  return registry;
}

bool ReceiverRegistry::Register(WindowId id, QObject* context, MessageHandler handler) {
  if (id == 0 || context == nullptr || !handler) return false;
  // Only an early way out: the lock is released again before the receiver is added, so the emplace
  // below decides who gets the id.
  if (IsRegistered(id)) return false;

  auto receiver = std::make_shared<Receiver>();
  receiver->id = id;
  receiver->handler = std::move(handler);
  receiver->relay = MakeRelay(context);
  // Weak, so that the connections do not keep the receiver alive after its removal.
  const std::weak_ptr<Receiver> weak = receiver;
  receiver->contextDestroyed = QObject::connect(context, &QObject::destroyed, [this, weak] {
    if (auto alive = weak.lock()) Remove(alive);
  });
  if (QThread* thread = context->thread()) {
    receiver->threadFinished =
        QObject::connect(thread, &QThread::finished, [this, weak] { CancelPending(weak); });
  }

  {
    std::lock_guard lock(mutex_);
    if (receivers_.emplace(id, receiver).second) return true;
  }
  // Lost a race for the id: undo the connections; the relay goes with receiver.
  QObject::disconnect(receiver->contextDestroyed);
  QObject::disconnect(receiver->threadFinished);
  return false;
}

bool ReceiverRegistry::Unregister(WindowId id) {
  std::shared_ptr<Receiver> receiver;
  {
    std::lock_guard lock(mutex_);
    receiver = FindLocked(id);
  }
  if (!receiver) return false;
  Remove(receiver);
  return true;
}

bool ReceiverRegistry::IsRegistered(WindowId id) const {
  std::lock_guard lock(mutex_);
  return FindLocked(id) != nullptr;
}

std::intptr_t ReceiverRegistry::Send(WindowId id, Message message) {
  std::shared_ptr<Receiver> receiver;
  std::shared_ptr<PendingSend> pending;
  {
    std::lock_guard lock(mutex_);
    receiver = FindLocked(id);
    if (!receiver) return 0;
    if (!OnThread(*receiver->relay)) {
      // Without this check the sender could wait on an event loop that has already ended.
      if (!CanAnswer(*receiver->relay)) return 0;
      pending = std::make_shared<PendingSend>();
      DropFinished(receiver->pending);
      // Listed and posted under one lock: Remove either finds this entry and cancels it, or has
      // already run and the lookup above fails. It also keeps the relay in place while the event
      // is posted.
      receiver->pending.push_back(pending);
      Enqueue(receiver, std::move(message), pending);
    }
  }
  // Called without the lock, since a handler may send, post or unregister and so come back into
  // the registry.
  if (!pending) return CallHandler(receiver->handler, message);
  return pending->Wait();
}

bool ReceiverRegistry::Post(WindowId id, Message message) {
  std::lock_guard lock(mutex_);
  auto receiver = FindLocked(id);
  if (!receiver) return false;
  Enqueue(receiver, std::move(message), nullptr);
  return true;
}

void ReceiverRegistry::Deliver(MessageEvent& event) {
  std::shared_ptr<Receiver> receiver;
  {
    std::lock_guard lock(mutex_);
    receiver = event.receiver().lock();
    // Compares the receiver itself, not just its id: if the id was unregistered and registered
    // again, messages queued for the old receiver are dropped.
    if (!receiver || !IsCurrentLocked(receiver)) return;
    // Taken under the lock so that Remove cannot release the sender while
    // the handler may still write into its reply.
    if (event.pending() && !event.pending()->Claim()) return;
  }
  // The local shared_ptr keeps the handler alive even when it unregisters its own receiver.
  const std::intptr_t result = CallHandler(receiver->handler, event.message());
  if (event.pending()) event.pending()->Answer(result);
}

void ReceiverRegistry::SetMainWindow(WindowId id) {
  std::lock_guard lock(mutex_);
  mainWindow_ = id;
}

WindowId ReceiverRegistry::MainWindow() const {
  std::lock_guard lock(mutex_);
  return mainWindow_;
}

std::shared_ptr<Receiver> ReceiverRegistry::FindLocked(WindowId id) const {
  const auto it = receivers_.find(id);
  return it == receivers_.end() ? nullptr : it->second;
}

bool ReceiverRegistry::IsCurrentLocked(const std::shared_ptr<Receiver>& receiver) const {
  return FindLocked(receiver->id) == receiver;
}

void ReceiverRegistry::Remove(const std::shared_ptr<Receiver>& receiver) {
  RelayPtr relay;
  {
    std::lock_guard lock(mutex_);
    // Unregister and the destroyed signal can both arrive here for one receiver; the later call
    // finds it gone and leaves a new holder of the id alone.
    if (!IsCurrentLocked(receiver)) return;
    receivers_.erase(receiver->id);
    CancelAll(receiver->pending);
    receiver->pending.clear();
    relay = std::move(receiver->relay);
  }
  QObject::disconnect(receiver->contextDestroyed);
  QObject::disconnect(receiver->threadFinished);
  // relay is disposed here, outside the lock: deleting it discards its
  // undelivered messages.
}

void ReceiverRegistry::CancelPending(const std::weak_ptr<Receiver>& weak) {
  std::lock_guard lock(mutex_);
  auto receiver = weak.lock();
  if (!receiver) return;
  // The receiver stays registered, and a Send whose handler has already started still waits for
  // its answer.
  CancelAll(receiver->pending);
  receiver->pending.clear();
}

}  // namespace platform
