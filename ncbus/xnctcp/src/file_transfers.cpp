// File requests of an NC or of the PC: xncDeleteFile, xncGetDiskFree, the
// copies (kvoCopyFileEx, xncCopyFile, TcpCopyFile) and xncRenameFile.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "exchange.h"
#include "internal.h"
#include "nc_paths.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/stop_signals.h"
#include "platform/text.h"
#include "xnctcp/file_frames.h"

namespace xnctcp {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kDestinationExists = Code(0x80030401u);   // collection
constexpr std::int32_t kPcFileExists = Code(0x80030402u);
constexpr std::int32_t kCopyPathInvalid = Code(0x8003049bu);
constexpr std::int32_t kCopyTwoMachines = Code(0x80030495u);
constexpr std::int32_t kSourceMissing = Code(0x800304a1u);
constexpr std::int32_t kCannotCreate = Code(0x800304a2u);
constexpr std::int32_t kReadFailed = Code(0x800304a5u);
constexpr std::int32_t kCopyFailed = Code(0x800304a6u);
constexpr std::int32_t kCollectIntoFolder = Code(0x800304a7u);
constexpr std::int32_t kNoDrive = Code(0x800304a8u);
// A put's acknowledgement that answers another block than the one sent (a
// stale reply of an earlier request).
constexpr std::int32_t kAckMismatch = Code(0x800304a9u);

// Block numbers travel as i16 (put) and u16 (get): a file needing more
// blocks than they count is refused instead of sent with numbers that wrap.
constexpr std::int64_t kMaxPutBlocks = 32767;
constexpr std::uint32_t kMaxGetBlocks = 65535;

// A PC file written by a transfer; deleted unless the transfer completes.
class PcTarget {
 public:
  ~PcTarget() { Discard(); }
  // O_EXCL: an existing file is never touched.
  std::int32_t Create(const fs::path& file, std::int32_t exists_code) {
    fd_ = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return errno == EEXIST ? exists_code : kCannotCreate;
    file_ = file;
    return 0;
  }
  bool Write(const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }
  // Closes the completed file; false (and the file deleted) when that fails.
  bool Keep() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
      std::error_code ec;
      fs::remove(file_, ec);
      return false;
    }
    file_.clear();
    return true;
  }
  void Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!file_.empty()) {
      std::error_code ec;
      fs::remove(file_, ec);
      file_.clear();
    }
  }

 private:
  int fd_ = -1;
  fs::path file_;
};

// A destination naming a folder ("...\" or ".../") gets the source's name.
std::optional<fs::path> PcDestination(const FilePath& destination, const std::string& source) {
  const char last = destination.text.empty() ? '\0' : destination.text.back();
  if (last != '\\' && last != '/') return destination.local;
  const std::string name = LastComponent(source);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return destination.local / name;
}

// The most a copy from the NC may write to `file`: `cap` and the limits'
// byte bound, or half the free space of its volume when that is less, so
// that an NC that never ends a transfer cannot fill the disk.
std::uint64_t ByteBound(const fs::path& file, std::uint64_t cap) {
  cap = std::min<std::uint64_t>(cap, CurrentTransferLimits().max_bytes);
  struct statvfs v{};
  if (statvfs(file.parent_path().c_str(), &v) != 0) return cap;
  return std::min<std::uint64_t>(cap, static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize / 2);
}

// The outcome of an opening reply: 0 go on, the NC's negative status, or
// kCopyFailed for any other status (a transfer that ends before its first
// block is no transfer).
std::int32_t OpeningStatus(const Reply& r) {
  if (r.status == 0) return 0;
  return r.status < 0 ? r.status : kCopyFailed;
}

// Whether a put's reply answers the block whose word is `word` (0 the
// opening): the NC echoes the word at the block's offset.
bool AcknowledgesBlock(const Reply& r, std::uint16_t word) {
  return r.size >= kPutBlock + 2 && GetU16(r.bytes + kPutBlock) == word;
}

std::int32_t PcToNc(Link& link, const FilePath& source, std::string destination) {
  if (!destination.empty() && destination.back() == '\\') destination += LastComponent(source.text);
  if (destination.size() >= kPathBytes) return kCopyPathInvalid;
  const int fd = open(source.local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kSourceMissing;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  std::size_t block = kBlockBytes;
  if (link.relayed()) {
    const std::string name = LastComponent(destination);
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : platform::ToUpperAscii(name.substr(dot + 1, 3));
    if (ext == "BIN" || ext == "REG" || ext == "LAD") block = kRelayBinaryBlockBytes;
  }
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0 || lseek(fd, 0, SEEK_SET) != 0) return kReadFailed;
  if (static_cast<std::int64_t>(size) / static_cast<std::int64_t>(block) + 1 > kMaxPutBlocks) return kCopyFailed;

  link.BeginOperation(static_cast<std::uint64_t>(size));
  std::uint8_t* f = link.Frame();
  BeginFrame(f, kLenPutOpen, kCmdFileTransfer);
  PutU16(f + kTransferKind, kTransferPut);
  std::memcpy(f + kPutPath, destination.data(), destination.size());
  Reply r{};
  if (const std::int32_t rc = link.Exchange(40, &r); rc != 0) return rc;
  if (const std::int32_t rc = OpeningStatus(r); rc != 0) return rc;
  if (!AcknowledgesBlock(r, 0)) return kAckMismatch;
  link.HoldConnection();
  for (std::int32_t number = 1;; ++number) {
    if (platform::StopRequested()) {
      link.Drop();
      return kTransferStopped;
    }
    std::uint8_t data[kBlockBytes];
    std::size_t got = 0;
    while (got < block) {
      const ssize_t n = read(fd, data + got, block - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return kReadFailed;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    const bool last = got < block;
    f = link.Frame();
    BeginFrame(f, PutBlockLength(block), kCmdFileTransfer);
    PutU16(f + kTransferKind, kTransferPut);
    PutU16(f + kPutBlock, static_cast<std::uint16_t>(last ? -number : number));
    PutU16(f + kPutCount, static_cast<std::uint16_t>(got));
    std::memcpy(f + kPutData, data, got);
    if (const std::int32_t rc = link.Exchange(40, &r); rc != 0) return rc;
    if (r.status < 0) return r.status;
    // A "go on" or "finished" counts only for the block just sent.
    if (!AcknowledgesBlock(r, static_cast<std::uint16_t>(last ? -number : number))) return kAckMismatch;
    if (r.status != kTransferMore && r.status != kTransferDone) return kCopyFailed;
    link.Count(got);
    // Only the last block may be answered "finished": the NC that ends the
    // transfer earlier has not taken every byte.
    if (last) return 0;
    if (r.status == kTransferDone) return kCopyFailed;
  }
}

void GetFrame(std::uint8_t* f, std::uint16_t kind, std::uint16_t block, std::uint16_t abort, std::int32_t mode,
              const std::string& path) {
  BeginFrame(f, kLenGet, kCmdFileTransfer);
  PutU16(f + kTransferKind, kind);
  PutU16(f + kGetBlock, block);
  PutU16(f + kGetAbort, abort);
  PutU16(f + kGetMode, static_cast<std::uint16_t>(mode));
  std::memcpy(f + kGetPath, path.data(), path.size());
}

// The reply's data bytes, or nothing when its count is outside 0..750 or
// runs past the bytes received.
std::optional<std::pair<const std::uint8_t*, std::size_t>> BlockData(const Reply& r) {
  if (r.size < kReplyGetData) return std::nullopt;
  const auto count = static_cast<std::int16_t>(GetU16(r.bytes + kReplyGetCount));
  if (count < 0 || static_cast<std::size_t>(count) > kBlockBytes ||
      static_cast<std::size_t>(count) > r.size - kReplyGetData)
    return std::nullopt;
  return std::pair(r.bytes + kReplyGetData, static_cast<std::size_t>(count));
}

// Sends the abort frame of a failed transfer; its own outcome changes
// nothing of the result.
void Abort(Link& link, std::uint16_t kind, std::uint16_t block, std::uint16_t b, std::int32_t mode,
           const std::string& path) {
  std::uint8_t* f = link.Frame();
  GetFrame(f, kind, block, kAbortWord, mode, path);
  PutU16(f + kGetContinuationB, b);
  Reply ignored{};
  link.Exchange(40, &ignored);
}

// The bytes of a block reply as the NC's answer to block `number` of a
// get: its status must be "more" or "last" and it must carry that block
// number (a repeated or skipped block is never taken for the next one).
std::optional<std::pair<const std::uint8_t*, std::size_t>> NextBlock(const Reply& r, std::uint16_t number) {
  if (r.status != kTransferMore && r.status != kTransferDone) return std::nullopt;
  if (r.size < kReplyGetData || GetU16(r.bytes + kGetBlock) != number) return std::nullopt;
  return BlockData(r);
}

std::int32_t NcToPc(Link& link, const std::string& source, const fs::path& destination, std::int32_t mode) {
  PcTarget target;
  if (const std::int32_t rc = target.Create(destination, kPcFileExists); rc != 0) return rc;
  const std::uint64_t bound = ByteBound(destination, std::uint64_t{kMaxGetBlocks} * kBlockBytes);
  const std::uint16_t kind = source.size() > 5 && source.substr(5) == "SRAM.BIN" ? kTransferMemory : kTransferGet;
  link.BeginOperation();
  GetFrame(link.Frame(), kind, 0, 0, mode, source);
  Reply r{};
  if (const std::int32_t rc = link.Exchange(40, &r); rc != 0) return rc;
  if (const std::int32_t rc = OpeningStatus(r); rc != 0) return rc;
  link.HoldConnection();
  std::uint64_t written = 0;
  for (std::uint32_t block = 1;; ++block) {
    if (block > kMaxGetBlocks) {
      Abort(link, kind, static_cast<std::uint16_t>(block - 1), 0, mode, source);
      return kTransferTooLarge;
    }
    const auto number = static_cast<std::uint16_t>(block);
    if (platform::StopRequested()) {
      Abort(link, kind, number, 0, mode, source);
      return kTransferStopped;
    }
    GetFrame(link.Frame(), kind, number, 0, mode, source);
    if (const std::int32_t rc = link.Exchange(kBlockBytes + kReplyGetData + 2, &r); rc != 0) return rc;
    if (r.status < 0) {
      // The NC's refusal is the result, whatever the abort answers.
      const std::int32_t refused = r.status;
      Abort(link, kind, number, 0, mode, source);
      return refused;
    }
    const auto data = NextBlock(r, number);
    const bool done = r.status == kTransferDone;
    if (data && (written += data->second) > bound) {
      Abort(link, kind, number, 0, mode, source);
      return kTransferTooLarge;
    }
    if (!data || !target.Write(data->first, data->second)) {
      Abort(link, kind, number, 0, mode, source);
      return kCopyFailed;
    }
    link.Count(data->second);
    if (done) return target.Keep() ? 0 : kCopyFailed;
  }
}

// Whether (a, b) is the position that follows (from_a, from_b) in a
// collection: the next block of the same program or the first of the next.
bool FollowsInCollection(std::uint16_t a, std::uint16_t b, std::uint16_t from_a, std::uint16_t from_b) {
  return (a == from_a && b == from_b + 1u) || (a == from_a + 1u && b == 0);
}

std::int32_t Collect(Link& link, const std::string& source, const FilePath& destination, std::int32_t mode) {
  const char last = destination.text.empty() ? '\0' : destination.text.back();
  if (last == '\\' || last == '/') return kCollectIntoFolder;
  const std::string folder = source.substr(0, source.find("*.*"));
  PcTarget target;
  if (const std::int32_t rc = target.Create(destination.local, kDestinationExists); rc != 0) return rc;
  const std::uint64_t bound = ByteBound(destination.local, UINT64_MAX);
  link.BeginOperation();
  std::uint16_t a = 0, b = 0;
  std::uint64_t written = 0;
  for (bool first = true;; first = false) {
    if (!first && platform::StopRequested()) {
      Abort(link, kTransferCollect, a, b, mode, folder);
      return kTransferStopped;
    }
    std::uint8_t* f = link.Frame();
    GetFrame(f, kTransferCollect, a, 0, mode, folder);
    PutU16(f + kGetContinuationB, b);
    Reply r{};
    if (const std::int32_t rc = link.Exchange(kBlockBytes + kReplyGetData + 2, &r); rc != 0) return rc;
    if (r.status < 0) return r.status;
    // The first reply opens the collection on this connection.
    if (first) link.HoldConnection();
    const auto data = BlockData(r);
    const bool known = r.status == kTransferMore || r.status == kTransferDone;
    std::size_t n = data ? data->second : 0;
    if (data && n > 0 && data->first[n - 1] == '%') --n;
    if (data && (written += n) > bound) {
      Abort(link, kTransferCollect, a, b, mode, folder);
      return kTransferTooLarge;
    }
    if (!known || !data || !target.Write(data->first, n)) {
      Abort(link, kTransferCollect, a, b, mode, folder);
      return kCopyFailed;
    }
    link.Count(n);
    if (r.status == kTransferDone) {
      const std::uint8_t end = '%';
      return target.Write(&end, 1) && target.Keep() ? 0 : kCopyFailed;
    }
    // A collection that goes on must move on: a position repeated or
    // skipped is a fault of the NC, never a reason to go round again.
    const std::uint16_t next_a = GetU16(r.bytes + kGetBlock), next_b = GetU16(r.bytes + kGetContinuationB);
    if (!FollowsInCollection(next_a, next_b, a, b)) {
      Abort(link, kTransferCollect, a, b, mode, folder);
      return kCopyFailed;
    }
    a = next_a;
    b = next_b;
  }
}

std::int32_t PcCopy(const FilePath& source, const fs::path& destination) {
  std::error_code ec;
  if (!fs::is_regular_file(source.local, ec)) return kSourceMissing;
  if (fs::exists(fs::symlink_status(destination, ec))) return kPcFileExists;
  fs::copy_file(source.local, destination, fs::copy_options::none, ec);
  return ec ? kCopyFailed : 0;
}

// The temporary PC file of an NC-to-NC copy.
fs::path NcNcTemporary() {
  return platform::PrivateTempFolder() / platform::FormatC("NcNcCopy_%08x_%08x.tmp",
                                                           static_cast<unsigned>(getpid()),
                                                           static_cast<unsigned>(gettid()));
}

// Carries out the copy that the two paths call for over `link`.
std::int32_t Transfer(Link& link, const FilePath& source, const FilePath& destination, std::int32_t mode) {
  if (source.nc && !destination.nc) {
    if (source.text.find("\\*.*") != std::string::npos) return Collect(link, source.text, destination, mode);
    const auto target = PcDestination(destination, source.text);
    if (!target) return kNoDrive;
    return NcToPc(link, source.text, *target, mode);
  }
  if (source.nc && destination.nc) {
    if (source.machine != destination.machine) return kCopyTwoMachines;
    const fs::path temporary = NcNcTemporary();
    std::error_code ec;
    fs::remove(temporary, ec);
    std::int32_t rc = NcToPc(link, source.text, temporary, 0);
    if (rc == 0) {
      FilePath middle;
      middle.text = temporary.string();
      middle.local = temporary;
      std::string to = destination.text;
      if (!to.empty() && to.back() == '\\') to += LastComponent(source.text);
      rc = PcToNc(link, middle, to);
    }
    fs::remove(temporary, ec);
    return rc;
  }
  if (!source.nc && destination.nc) return PcToNc(link, source, destination.text);
  const auto target = PcDestination(destination, source.text);
  if (!target) return kNoDrive;
  return PcCopy(source, *target);
}

// A path of a copy: valid, and its machine known (or any machine through a
// relay); a PC path whose drive is not there gives kNoDrive.
std::int32_t CheckCopyPath(const char* text, bool relay, bool destination, std::optional<FilePath>* out) {
  *out = ParseFilePath(text);
  bool known = out->has_value();
  if (known && (*out)->nc && !relay) known = FindMachine((*out)->machine).has_value();
  if (!known) return destination && LooksLikeDrivePath(text) ? kNoDrive : kCopyPathInvalid;
  if (!(*out)->nc && (*out)->local.empty()) return kNoDrive;
  return 0;
}

std::int32_t RenameCode(std::int32_t rc) {
  switch (static_cast<std::uint32_t>(rc)) {
    case 0x80030401u: return Code(0x80030301u);
    case 0x80030402u: return Code(0x80030302u);
    case 0x80030442u: return Code(0x80030342u);
    case 0x80030443u: return Code(0x80030343u);
    case 0x80030446u: case 0x80030494u: case 0x80030495u: return Code(0x80030303u);
    case 0x80030447u: return Code(0x80030347u);
    case 0x80030448u: return Code(0x80030348u);
    case 0x8003044au: return Code(0x8003034au);
    case 0x80030491u: return Code(0x80030391u);
    case 0x80030498u: return Code(0x80030398u);
    case 0x8003049bu: return Code(0x8003039bu);
    case 0x800304a1u: return Code(0x800303a1u);
    case 0x800304a2u: return Code(0x800303a2u);
    case 0x800304a3u: case 0x800304a4u: case 0x800304a5u: case 0x800304a6u: case 0x800304a9u:
      return Code(0x80030304u);
    case 0x800304a7u: return Code(0x800303a7u);
    case 0x800304a8u: return Code(0x800303a8u);
    default: return rc;
  }
}

}  // namespace
}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

std::int32_t xncDeleteFile(NcRelay* relay, const char* path) {
  if (!path) return Code(0x80030242u);
  const auto p = ParseFilePath(path);
  if (!p || (!p->nc && p->local.empty())) return Code(0x8003029bu);
  MachineLock lock(p->machine);
  if (!lock.owned()) return kTransportFailed;
  if (!p->nc) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p->local, ec))) return Code(0x800302a1u);
    return fs::remove(p->local, ec) && !ec ? 0 : Code(0x80030202u);
  }
  TcpSession* session = nullptr;
  if (!relay)
    if (const std::int32_t rc = RequestSession(p->machine, Code(0x8003029bu), Code(0x8003029bu), &session); rc != 0)
      return rc;
  Link link(relay, session);
  std::uint8_t* f = link.Frame();
  BeginFrame(f, kLenDeleteFile, kCmdDeleteFile);
  std::memcpy(f + kFilePath, p->text.data(), p->text.size());
  Reply r{};
  if (const std::int32_t rc = link.Exchange(32, &r); rc != 0) return rc;
  return r.status < 0 ? r.status : 0;
}

std::int32_t xncGetDiskFree(NcRelay* relay, const char* path) {
  if (!path) return Code(0x80030691u);
  const auto p = ParseFilePath(path);
  if (!p || (!p->nc && p->local.empty())) return Code(0x8003069bu);
  MachineLock lock(p->machine);
  if (!lock.owned()) return kTransportFailed;
  if (!p->nc) {
    // The volume of the path (its nearest existing folder).
    fs::path at = p->local;
    std::error_code ec;
    while (!at.empty() && !fs::exists(at, ec) && at != at.root_path()) at = at.parent_path();
    struct statvfs v{};
    if (statvfs(at.c_str(), &v) != 0) return Code(0x800306a8u);
    const unsigned long long free = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    return free > 2147483647ull ? 2147483647 : static_cast<std::int32_t>(free);
  }
  TcpSession* session = nullptr;
  if (!relay)
    if (const std::int32_t rc = RequestSession(p->machine, Code(0x8003069bu), Code(0x80030691u), &session); rc != 0)
      return rc;
  Link link(relay, session);
  std::uint8_t* f = link.Frame();
  BeginFrame(f, kLenGetDiskFree, kCmdGetDiskFree);
  std::memcpy(f + kFilePath, p->text.data(), p->text.size());
  Reply r{};
  if (const std::int32_t rc = link.Exchange(40, &r); rc != 0) return rc;
  if (r.status < 0) return r.status;
  if (r.size < kReplyFreeBytes + 4) return kTransportFailed;
  return GetI32(r.bytes + kReplyFreeBytes);
}

std::int32_t kvoCopyFileEx(NcRelay* relay, const char* source, const char* destination, std::int32_t mode) {
  std::optional<FilePath> to, from;
  if (const std::int32_t rc = CheckCopyPath(destination, relay != nullptr, true, &to); rc != 0) return rc;
  if (const std::int32_t rc = CheckCopyPath(source, relay != nullptr, false, &from); rc != 0) return rc;
  const std::uint32_t nc_side = from->nc ? from->machine : to->machine;
  MachineLock lock(nc_side);
  if (!lock.owned()) return kTransportFailed;
  TcpSession* session = nullptr;
  if (!relay && nc_side != 0)
    if (const std::int32_t rc = RequestSession(nc_side, kCopyPathInvalid, kCopyPathInvalid, &session); rc != 0)
      return rc;
  Link link(relay, session);
  return Transfer(link, *from, *to, mode);
}

std::int32_t xncCopyFile(NcRelay* relay, const char* source, const char* destination) {
  return kvoCopyFileEx(relay, source, destination, 0);
}

std::int32_t TcpCopyFile(TcpSession* session, const char* source, const char* destination, std::int32_t mode) {
  if (!session) return kNoSession;
  const auto from = ParseFilePath(source);
  const auto to = ParseFilePath(destination);
  if (!from || !to) return kCopyPathInvalid;
  if ((!from->nc && from->local.empty()) || (!to->nc && to->local.empty())) return kNoDrive;
  MachineLock lock(from->nc ? from->machine : to->machine);
  if (!lock.owned()) return kTransportFailed;
  Link link(nullptr, session);
  return Transfer(link, *from, *to, mode);
}

std::int32_t xncRenameFile(NcRelay* relay, const char* old_path, const char* new_name) {
  if (!old_path || !new_name) return Code(0x80030342u);
  const std::string old_text(old_path, strnlen(old_path, 256));
  if (old_text.size() >= 256) return Code(0x80030348u);
  const bool nc = old_text.rfind('M', 0) == 0;
  const auto cut = old_text.find_last_of(nc ? "\\" : "\\/");
  if (cut == std::string::npos) return old_text == "0" ? Code(0x80030306u) : Code(0x80030305u);
  if (old_text.substr(cut + 1) == new_name) return nc ? Code(0x80030305u) : Code(0x80030306u);
  const std::string new_path = old_text.substr(0, cut + 1) + new_name;
  if (new_path.size() >= 256) return Code(0x80030348u);
  std::int32_t rc = kvoCopyFileEx(relay, old_text.c_str(), new_path.c_str(), 0);
  if (rc == 0) {
    rc = xncDeleteFile(relay, old_text.c_str());
    if (rc != 0) xncDeleteFile(relay, new_path.c_str());  // the copy goes again; the old file stays
  }
  return RenameCode(rc);
}

}  // extern "C"
