// Naming and liveness of the named kernel objects.
//
// An object is a POSIX shared memory object. Every open handle holds a shared
// flock on its own descriptor of that object, so the object is alive exactly
// while some live process has a handle open: the kernel drops the locks of a
// process that dies, killed included. Locking the object itself, rather than
// a lock file beside it, leaves no lock file that could outlive its object.
//
// Create, open and the closing of a handle are serialised per name by an
// exclusive flock on a guard file in a private per-user folder. Under the
// guard, a non-blocking exclusive flock on the object tells whether any
// handle is still open: when it succeeds the object is a leftover of dead
// processes and is removed (open then reports "not found", create makes a
// fresh one). The handle that closes last removes the object and the guard.
// A guard taker checks after locking that the guard file is still the one at
// its path, so a guard removed meanwhile is never trusted.

#include "ipc_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ipc_codes.h"

namespace platform::ipc_detail {
namespace {

// NAME_MAX less the guard file's ".lock".
constexpr std::size_t kMaxObjectName = 250;
constexpr char kGuardSuffix[] = ".lock";
constexpr int kGuardAttempts = 100;
constexpr std::size_t kMaxRuntimeDir = 2048;

// The errno of the call that failed the current create or open, for its result.
thread_local int t_failed_errno = 0;

std::uint32_t Failure(int error) {
  t_failed_errno = error;
  return CodeFromErrno(error);
}

bool IsSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Escapes every byte outside [A-Za-z0-9-] as _XX, which is reversible, so
// distinct texts stay distinct.
void AppendEscaped(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (IsSafe(c)) {
      out += static_cast<char>(c);
      continue;
    }
    out += '_';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
}

// FNV-1a, 128 bits, as 32 hex digits.
std::string Hash128(std::string_view text) {
  const unsigned __int128 prime = (static_cast<unsigned __int128>(1) << 88) + 0x13B;
  unsigned __int128 hash =
      (static_cast<unsigned __int128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= prime;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 31; i >= 0; --i) {
    out[i] = kHex[static_cast<unsigned>(hash & 0xF)];
    hash >>= 4;
  }
  return out;
}

std::string ShmPath(const std::string& object) { return "/" + object; }

std::string GuardFile(const std::string& object) { return object + kGuardSuffix; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string RuntimeDirPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && std::strlen(runtime) < kMaxRuntimeDir)
    return std::string(runtime) + "/kyrolith-ipc";
  return "/tmp/kyrolith-ipc-" + std::to_string(geteuid());
}

// A folder of guard files, accepted only when it is a real folder of ours
// that nobody else can enter.
UniqueFd OpenGuardDir(const std::string& path, std::uint32_t& code) {
  UniqueFd dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir) {
    code = Failure(errno);
    return {};
  }
  struct stat st;
  if (fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0) {
    code = ipc::kErrorAccessDenied;
    return {};
  }
  return dir;
}

// The per-user folder of guard files, made 0700 when it is missing.
UniqueFd OpenRuntimeDir(const std::string& path, std::uint32_t& code) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    code = Failure(errno);
    return {};
  }
  return OpenGuardDir(path, code);
}

bool LockFile(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The exclusive per-name lock around create, open and close.
class Guard {
 public:
  static std::optional<Guard> Take(int dir, const std::string& object, std::uint32_t& code);

  // Deletes the guard file; takers waiting on it notice and start over.
  void Remove() const { unlinkat(dir_, file_.c_str(), 0); }

 private:
  Guard(int dir, std::string file, UniqueFd fd) : dir_(dir), file_(std::move(file)), fd_(std::move(fd)) {}

  int dir_;
  std::string file_;
  UniqueFd fd_;
};

std::optional<Guard> Guard::Take(int dir, const std::string& object, std::uint32_t& code) {
  const std::string file = GuardFile(object);
  for (int attempt = 0; attempt < kGuardAttempts; ++attempt) {
    UniqueFd fd(openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd || !LockFile(fd.get(), LOCK_EX)) {
      code = Failure(errno);
      return std::nullopt;
    }
    struct stat held;
    struct stat named;
    if (fstat(fd.get(), &held) != 0) {
      code = Failure(errno);
      return std::nullopt;
    }
    if (fstatat(dir, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
      return Guard(dir, file, std::move(fd));
  }
  code = ipc::kErrorGenFailure;
  return std::nullopt;
}

// The live object of that name, or an invalid descriptor (code 2 when there is
// none). A leftover without live handles is removed here. Called under the guard.
UniqueFd OpenLive(const std::string& object, std::uint32_t& code) {
  const std::string path = ShmPath(object);
  UniqueFd fd(shm_open(path.c_str(), O_RDWR, 0));
  if (!fd) {
    code = Failure(errno);
    return {};
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || st.st_uid != geteuid()) {
    code = ipc::kErrorAccessDenied;
    return {};
  }
  if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
    shm_unlink(path.c_str());
    code = ipc::kErrorFileNotFound;
    return {};
  }
  if (errno != EWOULDBLOCK || !LockFile(fd.get(), LOCK_SH | LOCK_NB)) {
    code = Failure(errno);
    return {};
  }
  return fd;
}

// Makes a new object: zero-filled, initialised, then marked alive.
UniqueFd MakeNew(const std::string& object, std::size_t size, const Initialise& init,
                 std::uint32_t& code) {
  const std::string path = ShmPath(object);
  UniqueFd fd(shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
  if (!fd) {
    code = Failure(errno);
    return {};
  }
  if (ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
    code = Failure(errno);
    shm_unlink(path.c_str());
    return {};
  }
  if ((init && !init(fd.get(), size)) || !LockFile(fd.get(), LOCK_SH | LOCK_NB)) {
    code = ipc::kErrorGenFailure;
    shm_unlink(path.c_str());
    return {};
  }
  return fd;
}

std::size_t ObjectSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

std::string CurrentNamespace() {
  const char* value = std::getenv("KYR_IPC_NAMESPACE");
  return value ? std::string(value) : std::string();
}

struct Located {
  std::string dir_path;
  UniqueFd dir;
  std::string object;
};

// Names the object and opens the guard folder.
std::optional<Located> Locate(Kind kind, std::string_view name, std::uint32_t& code) {
  t_failed_errno = 0;
  NameResult named = ObjectName(kind, name, CurrentNamespace());
  if (named.object.empty()) {
    code = named.code;
    return std::nullopt;
  }
  std::string path = RuntimeDirPath();
  UniqueFd dir = OpenRuntimeDir(path, code);
  if (!dir) return std::nullopt;
  return Located{std::move(path), std::move(dir), std::move(named.object)};
}

// The share keeps no descriptor of the guard folder: a process holding many
// objects would run out of descriptors.
ShareResult Joined(Located& where, UniqueFd fd, std::uint32_t code) {
  const std::size_t size = ObjectSize(fd.get());
  auto share = std::make_unique<Share>(std::move(where.dir_path), std::move(where.object), std::move(fd), size);
  return {std::move(share), code};
}

ShareResult Failed(std::uint32_t code) { return {nullptr, code, t_failed_errno}; }

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

Mapping::Mapping(int fd, std::size_t size) {
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    error_ = errno;
    return;
  }
  data_ = data;
  size_ = size;
}

Mapping::~Mapping() {
  if (data_) munmap(data_, size_);
}

Mapping::Mapping(Mapping&& other) noexcept : data_(other.data_), size_(other.size_), error_(other.error_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

Mapping& Mapping::operator=(Mapping&& other) noexcept {
  if (this != &other) {
    if (data_) munmap(data_, size_);
    data_ = other.data_;
    size_ = other.size_;
    error_ = other.error_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void Mapping::leak() {
  data_ = nullptr;
  size_ = 0;
}

NameResult ObjectName(Kind kind, std::string_view name, std::string_view name_space) {
  if (name.empty()) return {{}, ipc::kErrorInvalidParameter};
  if (name.size() + name_space.size() > kMaxNameBytes) return {{}, ipc::kErrorFilenameExcedRange};

  const std::string head = "kyr-" + std::to_string(geteuid()) + "-" + static_cast<char>(kind);
  std::string body = ".";
  AppendEscaped(body, name_space);
  body += '.';
  AppendEscaped(body, name);
  if (head.size() + body.size() <= kMaxObjectName) return {head + body, ipc::kErrorSuccess};

  // Too long to spell out: '~' never occurs in a spelt-out name, so hashed
  // and spelt-out names cannot meet; a readable start of the name follows.
  std::string hashed = head + "~" + Hash128(body);
  hashed += body.substr(0, kMaxObjectName - hashed.size());
  return {hashed, ipc::kErrorSuccess};
}

Share::Share(std::string dir, std::string object, UniqueFd fd, std::size_t size)
    : dir_(std::move(dir)), object_(std::move(object)), fd_(std::move(fd)), size_(size) {
  struct stat st;
  if (fstat(fd_.get(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

bool Share::Names(int fd) const {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

// Removes the object when no other handle anywhere holds it. The object is
// unlinked only when the name still refers to our object.
Share::~Share() {
  std::uint32_t code = 0;
  UniqueFd dir = OpenGuardDir(dir_, code);
  if (!dir) return;
  std::optional<Guard> guard = Guard::Take(dir.get(), object_, code);
  if (!guard) return;
  const std::string path = ShmPath(object_);
  UniqueFd named(shm_open(path.c_str(), O_RDONLY, 0));
  const bool ours = named && Names(named.get());
  if (fd_) {
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) return;
  } else if (ours && flock(named.get(), LOCK_EX | LOCK_NB) != 0) {
    // Our mapping is gone: a lock now is another handle's.
    return;
  }
  if (ours) shm_unlink(path.c_str());
  guard->Remove();
}

ShareResult CreateShare(Kind kind, std::string_view name, std::size_t size, const Initialise& init) {
  std::uint32_t code = ipc::kErrorGenFailure;
  std::optional<Located> where = Locate(kind, name, code);
  if (!where) return Failed(code);
  std::optional<Guard> guard = Guard::Take(where->dir.get(), where->object, code);
  if (!guard) return Failed(code);

  UniqueFd fd = OpenLive(where->object, code);
  if (fd) return Joined(*where, std::move(fd), ipc::kErrorAlreadyExists);
  if (code != ipc::kErrorFileNotFound) return Failed(code);

  t_failed_errno = 0;
  fd = MakeNew(where->object, size, init, code);
  if (!fd) {
    guard->Remove();
    return Failed(code);
  }
  return Joined(*where, std::move(fd), ipc::kErrorSuccess);
}

ShareResult OpenShare(Kind kind, std::string_view name) {
  std::uint32_t code = ipc::kErrorGenFailure;
  std::optional<Located> where = Locate(kind, name, code);
  if (!where) return Failed(code);
  std::optional<Guard> guard = Guard::Take(where->dir.get(), where->object, code);
  if (!guard) return Failed(code);

  UniqueFd fd = OpenLive(where->object, code);
  if (!fd) {
    if (code == ipc::kErrorFileNotFound) guard->Remove();
    return Failed(code);
  }
  return Joined(*where, std::move(fd), ipc::kErrorSuccess);
}

Mapping MapBlock(const Share& share, std::size_t block_size, std::uint32_t magic) {
  if (share.size() < block_size) return {};
  Mapping mapping(share.fd(), block_size);
  if (!mapping.valid()) return {};
  auto* tag = static_cast<std::uint32_t*>(mapping.data());
  if (std::atomic_ref<std::uint32_t>(*tag).load(std::memory_order_acquire) != magic) return {};
  return mapping;
}

timespec MonotonicDeadline(std::uint32_t timeout_ms) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  now.tv_sec += static_cast<time_t>(timeout_ms / 1000);
  now.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (now.tv_nsec >= 1000000000L) {
    now.tv_sec += 1;
    now.tv_nsec -= 1000000000L;
  }
  return now;
}

std::uint32_t CodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ipc::kErrorFileNotFound;
    case EMFILE:
    case ENFILE:
      return ipc::kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return ipc::kErrorAccessDenied;
    case ENOMEM:
    case ENOSPC:
    case EFBIG:
      return ipc::kErrorNotEnoughMemory;
    case ENAMETOOLONG:
      return ipc::kErrorFilenameExcedRange;
    case EINVAL:
      return ipc::kErrorInvalidParameter;
    default:
      return ipc::kErrorGenFailure;
  }
}

}  // namespace platform::ipc_detail
