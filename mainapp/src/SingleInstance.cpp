// The single running instance: its lock file and the hand-over socket.

#include "SingleInstance.h"

#include "HandOverMessage.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace mainapp {
namespace {

// Lets one instance per user and namespace run and takes over the paths of later starts.
// CInstanceLock holds a file lock; its holder then listens through CInstanceServer, and
// PassPathToRunningInstance is the sending end. A path travels as one encoded frame, is answered
// with one byte, waits in the server's queue and reaches the handler from the event loop. Both
// ends must see the same runtime folder and KYR_IPC_NAMESPACE, or they do not meet.
constexpr int kRetryMs = 50;
constexpr int kLockAttempts = 100;

// lstat does not follow a symbolic link, so a link to a folder fails too. The mask leaves the
// group and other bits: mode 0700 gives 0 and passes, 0750 gives 0050 and fails.
bool IsOwnFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

// A character outside the plain set becomes an underscore, so the value cannot add a path
// separator: "a/b c" gives "a_b_c". An unset variable gives an empty text.
QString Namespace() {
  const char* value = std::getenv("KYR_IPC_NAMESPACE");
  QString text;
  for (const char* c = value ? value : ""; *c; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                       *c == '.' || *c == '-' || *c == '_';
    text += QLatin1Char(plain ? *c : '_');
  }
  return text;
}

// The namespace goes straight before the stem: "t1" gives t1kyrolith-main.lock. Without a runtime
// folder the path is empty, which Acquire and Listen report as an error.
QString InFolder(const char* stem) {
  const QString folder = InstanceRuntimeFolder();
  if (folder.isEmpty()) return QString();
  return folder + QLatin1Char('/') + Namespace() + QString::fromLatin1(stem);
}

// The peer's user, from the kernel's credentials of the connection.
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == getuid();
}

std::u16string Units(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}  // namespace

QString InstanceRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && IsOwnFolder(runtime)) return QString::fromLocal8Bit(runtime);
  const std::string fallback = "/tmp/kyrolith-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return QString();
  return IsOwnFolder(fallback) ? QString::fromLocal8Bit(fallback.c_str()) : QString();
}

QString InstanceLockPath() { return InFolder("kyrolith-main.lock"); }
QString InstanceSocketPath() { return InFolder("kyrolith-main.sock"); }

CInstanceLock::~CInstanceLock() { Release(); }

bool CInstanceLock::Acquire(const QString& path, QString* error) {
  Release();
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("there is no runtime folder of this user for the instance lock");
    return false;
  }
  const QByteArray name = path.toLocal8Bit();
  // The holder removes the file when it ends: a lock taken on a file that was
  // removed meanwhile guards nothing, so the file is opened again until the
  // lock is on the file at the path.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // O_CLOEXEC matters for the lock: a child program that inherited the descriptor would keep the
    // flock after this process closed its own.
    const int fd = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (error) *error = QStringLiteral("another instance holds %1").arg(path);
      close(fd);
      return false;
    }
    struct stat held;
    struct stat named;
    // If the holder unlinks the file between open and flock here, the path is gone or names
    // another inode; then this descriptor is closed and the next attempt opens the path afresh.
    if (fstat(fd, &held) == 0 && lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      m_fd = fd;
      m_path = name.toStdString();
      return true;
    }
    close(fd);
  }
  if (error) *error = QStringLiteral("%1 keeps being replaced while it is locked").arg(path);
  return false;
}

// A negative m_fd means nothing is held. Resetting it makes a second call, such as the
// destructor's, do nothing instead of unlinking a file that a later instance has locked.
void CInstanceLock::Release() {
  if (m_fd < 0) return;
  // Removed while still locked, so that no later start locks this file.
  unlink(m_path.c_str());
  close(m_fd);
  m_fd = -1;
  m_path.clear();
}

CInstanceServer::CInstanceServer(PathHandler handler, LogHandler log)
    : m_handler(std::move(handler)), m_log(std::move(log)) {}

CInstanceServer::~CInstanceServer() { Close(); }

bool CInstanceServer::Listen(const QString& path, QString* error) {
  Close();
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("there is no runtime folder of this user for the instance socket");
    return false;
  }
  // The caller holds the lock, so a socket file left here belongs to an
  // instance that died without removing it.
  QLocalServer::removeServer(path);
  m_server = std::make_unique<QLocalServer>();
  // The option takes effect at listen, so it has to be set before.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) {
    if (error) *error = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
    m_server.reset();
    return false;
  }
  QObject::connect(m_server.get(), &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
  return true;
}

void CInstanceServer::Close() {
  if (!m_server) return;
  m_server->close();
  m_server.reset();
}

void CInstanceServer::OnNewConnection() {
  while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      Log(QStringLiteral("hand-over: a connection of another user was refused"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The lambda shares this reader for the life of the connection, so a frame can arrive over
    // several readyRead signals.
    auto reader = std::make_shared<handover::Reader>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
      const QByteArray bytes = socket->readAll();
      const auto frames = reader->Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()));
      for (const handover::Frame& frame : frames) {
        const char answer = static_cast<char>(frame.accepted ? handover::kAck : handover::kRefused);
        socket->write(&answer, 1);
        // The answer goes out before the path is handled: the sender learns that the path arrived,
        // not that the handler finished with it.
        socket->flush();
        if (!frame.accepted) {
          Log(QStringLiteral("hand-over: a path that is not valid UTF-16 was dropped"));
          continue;
        }
        Deliver(QString::fromUtf16(frame.path.data(), static_cast<qsizetype>(frame.path.size())));
      }
      if (reader->Failed()) {
        Log(QStringLiteral("hand-over: a message longer than %1 units was dropped").arg(handover::kMaxUnits));
        const char answer = static_cast<char>(handover::kRefused);
        socket->write(&answer, 1);
        socket->disconnectFromServer();
      }
    });
    // Bytes that came in before the connect above raised their signal unheard, so the reading is
    // started by hand.
    if (socket->bytesAvailable() > 0) emit socket->readyRead();
  }
}

// The handler runs from the event loop, never inside the socket's signal: a
// handler that shows a message box spins a nested loop, in which the peer's
// end deletes the socket whose readyRead would otherwise still be on the stack.
void CInstanceServer::Deliver(const QString& path) {
  m_queue.push_back(path);
  if (m_delivering || m_scheduled) return;  // the running or coming turn takes it
  m_scheduled = true;
  QMetaObject::invokeMethod(this, [this] { DeliverQueued(); }, Qt::QueuedConnection);
}

void CInstanceServer::DeliverQueued() {
  m_scheduled = false;
  if (m_delivering) return;
  m_delivering = true;
  while (!m_queue.empty()) {
    const QString next = m_queue.front();
    // Taken off the queue before the call, because the handler may spin a nested loop in which
    // Deliver appends. With A's box open, B is only queued, and this loop passes it on once A's
    // handler returns.
    m_queue.pop_front();
    if (m_handler) m_handler(next);
  }
  m_delivering = false;
}

void CInstanceServer::Log(const QString& line) const {
  if (m_log) m_log(line);
}

// Returns 0 only on kAck, otherwise 1 with the reason in error. The one deadline covers connecting
// and answering: with 5000 ms, 3000 spent connecting leave 2000 for the answer.
int PassPathToRunningInstance(const QString& socketPath, const QString& path, int timeoutMs, QString* error) {
  const std::vector<std::uint8_t> frame = handover::EncodeFrame(Units(path));
  if (frame.empty()) {
    if (error) *error = QStringLiteral("the path is longer than %1 characters").arg(handover::kMaxUnits);
    return 1;
  }
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(socketPath);
    // At least 1 ms, so an expired deadline still gives one short try and -1, which Qt takes as no
    // time limit, is never passed.
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
    socket.abort();
    if (deadline.hasExpired()) {
      if (error) *error = QStringLiteral("no running instance answered at %1 within %2 s").arg(socketPath).arg(timeoutMs / 1000);
      return 1;
    }
    // The running instance takes its lock before it listens, so a first connect can fail while it
    // is still starting.
    QThread::msleep(kRetryMs);
  }
  socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
  while (socket.bytesAvailable() < 1) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      if (error) *error = QStringLiteral("the running instance did not acknowledge the path within %1 s").arg(timeoutMs / 1000);
      return 1;
    }
  }
  char answer = 0;
  socket.read(&answer, 1);
  socket.disconnectFromServer();
  if (static_cast<std::uint8_t>(answer) != handover::kAck) {
    if (error) *error = QStringLiteral("the running instance refused the path");
    return 1;
  }
  return 0;
}

}  // namespace mainapp
