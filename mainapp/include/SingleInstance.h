#pragma once
// One running instance of the program per user. The running instance holds
// an exclusive lock on a lock file and listens on a local socket; a second
// start, which finds the lock taken, sends its project path to that socket
// (HandOverMessage.h), waits for the acknowledgement and ends. Both live
// in the user's runtime folder ($XDG_RUNTIME_DIR) and carry the prefix
// KYR_IPC_NAMESPACE, so that separate runs never meet. The socket admits
// only processes of the same user. The lock goes with its process, also
// when it is killed, so a start that takes the lock knows that a socket
// left there is stale and removes it; the lock file of a killed instance
// stays but keeps nobody out, and an instance that ends removes both.

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace mainapp {

// The user's runtime folder: $XDG_RUNTIME_DIR when it is a folder of this
// user, else /tmp/kyrolith-<uid> (made with mode 0700, refused when it is
// not this user's own folder); empty when there is none.
QString InstanceRuntimeFolder();
// "<namespace>kyrolith-main.lock" and ".sock" in that folder; the
// namespace keeps only letters, digits, '.', '-' and '_'.
QString InstanceLockPath();
QString InstanceSocketPath();

// The exclusive lock of the running instance.
class CInstanceLock {
 public:
  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;
  // True when this process now holds the lock; false when another holds
  // it or the file cannot be made (error tells which).
  bool Acquire(const QString& path, QString* error);
  bool Held() const { return m_fd >= 0; }
  // Removes the lock file and gives the lock back.
  void Release();

 private:
  int m_fd = -1;
  std::string m_path;
};

// The running instance's end of the hand-over: every path received is
// acknowledged and passed to the handler in the order of arrival; a path
// that arrives while the handler runs (a message box of an earlier one) waits
// for it. The handler gets the path as sent (empty: a start without a file).
class CInstanceServer : public QObject {
 public:
  using PathHandler = std::function<void(const QString& path)>;
  using LogHandler = std::function<void(const QString& line)>;

  explicit CInstanceServer(PathHandler handler, LogHandler log = {});
  ~CInstanceServer() override;

  // Listens on the path, removing a stale socket first (the caller holds
  // the lock); false with the reason in error.
  bool Listen(const QString& path, QString* error);
  void Close();

 private:
  void OnNewConnection();
  void Deliver(const QString& path);
  void DeliverQueued();
  void Log(const QString& line) const;

  PathHandler m_handler;
  LogHandler m_log;
  std::unique_ptr<QLocalServer> m_server;
  std::deque<QString> m_queue;
  bool m_delivering = false;
  bool m_scheduled = false;
};

// The second start's end: sends the path to the running instance and waits
// for its acknowledgement, retrying the connection until the timeout (the
// running instance may still be starting). 0 when it was taken; 1 with the
// reason in error otherwise.
int PassPathToRunningInstance(const QString& socketPath, const QString& path, int timeoutMs, QString* error);

}  // namespace mainapp
