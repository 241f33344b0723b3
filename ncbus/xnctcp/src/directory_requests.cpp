// Directory listings of an NC or of the PC: xncOpenDirectory,
// xncReadDirectory, xncCloseDirectory and kvoReadDirectoryAll.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

#include "exchange.h"
#include "internal.h"
#include "listing.h"
#include "nc_paths.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "xnctcp/file_frames.h"

namespace xnctcp {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPathMissing = Code(0x80030191u);
constexpr std::int32_t kPathInvalid = Code(0x8003019bu);
constexpr std::int32_t kAlreadyOpen = Code(0x80030101u);
constexpr std::int32_t kTextTooLong = Code(0x80030103u);
constexpr std::int32_t kNoListing = Code(0x80030190u);
constexpr std::int32_t kLineTooLong = Code(0x80030194u);
constexpr std::int32_t kWriteFailed = Code(0x800301a0u);
constexpr std::int32_t kPcDirectoryEmpty = Code(0x800301a2u);
constexpr std::int32_t kNcRefused = Code(0x80050d03u);
constexpr std::size_t kBlockTextBytes = 1024;
constexpr std::size_t kPcLineBytes = 256;
// An NC that never ends its listing would fill the disk or hold the caller
// for ever: a listing stops with kTextTooLong beyond these (an NC folder
// holds about 1,000 entries).
constexpr std::size_t kMaxListingBytes = 16u << 20, kMaxListingBlocks = 65536;

// The PC's own listing and the listings made through a relay, by machine.
// Each is used under its machine's mutex.
std::mutex g_states_guard;
std::unique_ptr<Listing> g_pc_listing;
std::array<std::unique_ptr<Listing>, 256> g_relay_listings;

// Whether a text holds a control character: in a listing line a TAB would
// start another column and a CR or LF another entry.
bool HasControl(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

// A name the NC gives must stay a name: a listing line never carries a
// path that would lead out of the folder a caller joins it to, nor a
// character that would change the line's columns or lines.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos &&
         name.find("..") == std::string::npos && !HasControl(name);
}

// The listing file anew, for writing.
std::int32_t CreateFile(Listing& l, std::ofstream* out) {
  if (l.reading) return kAlreadyOpen;
  std::error_code ec;
  fs::remove(l.file, ec);
  out->open(l.file, std::ios::binary | std::ios::trunc);
  return *out ? 0 : kNoListing;
}

std::int32_t Failed(Listing& l, std::ofstream& out, std::int32_t code) {
  out.close();
  l.Discard();
  return code;
}

// The entries of one directory reply as listing lines, or a code.
std::int32_t LinesOf(const Reply& r, std::int32_t flags, std::string* text) {
  if (r.size < kReplyDirEntries) return kTransportFailed;
  const auto count = static_cast<std::int16_t>(GetU16(r.bytes + kReplyDirCount));
  if (count < 0 || static_cast<std::size_t>(count) > r.size - kReplyDirEntries) return kTransportFailed;
  const char* p = reinterpret_cast<const char*>(r.bytes + kReplyDirEntries);
  const char* end = p + count;
  while (p < end) {
    std::string column[4];
    for (auto& c : column) {
      const void* nul = std::memchr(p, '\0', static_cast<std::size_t>(end - p));
      if (!nul) return kTransportFailed;  // an entry cut off by the byte count
      c.assign(p, static_cast<const char*>(nul));
      p = static_cast<const char*>(nul) + 1;
    }
    if (!IsPlainName(column[0]) || HasControl(column[1]) || HasControl(column[2]) || HasControl(column[3])) continue;
    std::string line = column[0];
    for (int bit = 0; bit < 3; ++bit)
      if (flags & (1 << bit)) line += "\t" + column[bit + 1];
    *text += line + "\r\n";
  }
  return text->size() > kBlockTextBytes ? kTextTooLong : 0;
}

// The most a listing of the NC may write: kMaxListingBytes and the limits'
// byte bound, or half the free space of the private folder when that is less.
std::size_t ListingBound(const fs::path& file) {
  const std::uint64_t cap = std::min<std::uint64_t>(kMaxListingBytes, CurrentTransferLimits().max_bytes);
  struct statvfs v{};
  if (statvfs(file.parent_path().c_str(), &v) != 0) return static_cast<std::size_t>(cap);
  return static_cast<std::size_t>(std::min<std::uint64_t>(cap, static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize / 2));
}

std::int32_t NcListing(Link& link, Listing& l, const FilePath& path, std::int32_t flags) {
  if (l.reading) return kAlreadyOpen;
  link.BeginOperation();
  std::uint8_t* f = link.Frame();
  BeginFrame(f, kLenOpenDir, kCmdOpenDir);
  std::memcpy(f + kFilePath, path.text.c_str(), path.text.size());
  Reply r{};
  if (const std::int32_t rc = link.Exchange(36, &r); rc != 0) return rc;
  if (r.status < 0) return r.status;
  // Only 0 opens a listing: any other status is none the opening defines.
  if (r.status != 0) return kTransportFailed;
  // The NC's listing lives on the connection that opened it.
  link.HoldConnection();
  l.flags = flags;
  std::ofstream out;
  if (const std::int32_t rc = CreateFile(l, &out); rc != 0) return rc;
  const std::size_t bound = ListingBound(l.file);
  for (std::size_t written = 0, blocks = 0;; ++blocks) {
    if (blocks >= kMaxListingBlocks) return Failed(l, out, kTextTooLong);
    f = link.Frame();
    BeginFrame(f, kLenReadDir, kCmdReadDir);
    PutI32(f + kDirFlags, l.flags);
    f[kDirPattern] = '*';
    if (const std::int32_t rc = link.Exchange(kDirReplyBytes, &r); rc != 0) return Failed(l, out, rc);
    if (r.status == kDirRefused) return Failed(l, out, kNcRefused);
    if (r.status < 0) return Failed(l, out, r.status);
    // A status the listing does not define is no "more".
    if (r.status != kDirMore && r.status != kDirLast) return Failed(l, out, kTransportFailed);
    std::string text;
    if (const std::int32_t rc = LinesOf(r, l.flags, &text); rc != 0) return Failed(l, out, rc);
    if ((written += text.size()) > bound) return Failed(l, out, kTextTooLong);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return Failed(l, out, kWriteFailed);
    link.Count(static_cast<std::size_t>(r.size));
    if (r.status == kDirLast) break;
  }
  out.close();
  return out ? 0 : Failed(l, out, kWriteFailed);
}

std::int32_t PcListing(Listing& l, const FilePath& path, std::int32_t flags) {
  if (l.reading) return kAlreadyOpen;
  std::error_code ec;
  auto it = fs::directory_iterator(path.local, ec);
  if (ec || it == fs::directory_iterator()) return kPcDirectoryEmpty;
  l.flags = flags;
  std::string text;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden
    if (HasControl(name)) continue;                // would split its line
    struct stat st{};
    if (stat(it->path().c_str(), &st) != 0) continue;
    const bool folder = S_ISDIR(st.st_mode);
    if ((flags & 0x10000) ? !folder : !S_ISREG(st.st_mode)) continue;
    std::string line = name;
    if (flags & 1) line += "\t" + std::to_string(static_cast<long long>(folder ? 0 : st.st_size));
    if (flags & 2) {
      std::tm t{};
      localtime_r(&st.st_mtime, &t);
      line += platform::FormatC("\t%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                                t.tm_hour, t.tm_min, t.tm_sec);
    }
    if (line.size() > kPcLineBytes) return kTextTooLong;
    text += line + "\r\n";
  }
  if (text.empty()) return 0;  // nothing matched: no file, the open fails
  std::ofstream out;
  if (const std::int32_t rc = CreateFile(l, &out); rc != 0) return rc;
  if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return Failed(l, out, kWriteFailed);
  out.close();
  return out ? 0 : Failed(l, out, kWriteFailed);
}

std::int32_t OpenForReading(Listing& l) {
  if (l.reading) return kAlreadyOpen;
  l.reading = std::fopen(l.file.c_str(), "rb");
  if (!l.reading) {
    std::error_code ec;
    fs::remove(l.file, ec);
    return kNoListing;
  }
  l.has_rest = false;
  l.rest.clear();
  return 0;
}

// The next line without its line end; false at the end of the listing.
bool NextLine(Listing& l, std::string* line) {
  if (l.has_rest) {
    *line = std::move(l.rest);
    l.rest.clear();
    l.has_rest = false;
    return true;
  }
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(l.reading)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

// The listing state a handle names, made when missing (null: a code in *rc).
Listing* StateOf(bool relay, std::uint32_t handle, bool create, std::int32_t* rc) {
  if (relay) {
    if (handle >= 256) {
      *rc = kPathInvalid;
      return nullptr;
    }
    std::lock_guard lock(g_states_guard);
    if (!g_relay_listings[handle]) *rc = kNoListing;
    return g_relay_listings[handle].get();
  }
  if (handle == 0) {
    std::lock_guard lock(g_states_guard);
    if (!g_pc_listing) g_pc_listing = std::make_unique<Listing>(0);
    return g_pc_listing.get();
  }
  TcpSession* s = nullptr;
  if (const std::int32_t code = RequestSession(handle, kPathInvalid, kPathInvalid, &s); code != 0) {
    *rc = code;
    return nullptr;
  }
  if (!s->listing && create) s->listing = std::make_unique<Listing>(handle);
  if (!s->listing) *rc = kNoListing;
  return s->listing.get();
}

// The listing of an open handle under its machine's mutex (held by `lock`);
// null with the code in *rc.
Listing* HandleState(std::int32_t relay, std::int32_t handle, bool create, std::optional<MachineLock>* lock,
                     std::int32_t* rc) {
  if (handle < 0 || handle > 255) {
    *rc = kPathInvalid;
    return nullptr;
  }
  const auto number = static_cast<std::uint32_t>(handle);
  if (!relay && number != 0 && !FindMachine(number)) {
    *rc = kPathInvalid;
    return nullptr;
  }
  lock->emplace(number);
  if (!(*lock)->owned()) {
    *rc = kTransportFailed;
    return nullptr;
  }
  return StateOf(relay != 0, number, create, rc);
}

std::int32_t OpenRelayed(NcRelay* relay, const FilePath& path, std::int32_t flags) {
  {
    std::lock_guard lock(g_states_guard);
    if (g_relay_listings[path.machine]) return kAlreadyOpen;
    g_relay_listings[path.machine] = std::make_unique<Listing>(path.machine);
  }
  Listing& l = *g_relay_listings[path.machine];
  std::int32_t rc;
  if (path.nc) {
    Link link(relay, nullptr);
    rc = NcListing(link, l, path, flags);
  } else {
    rc = PcListing(l, path, flags);
  }
  if (rc == 0) rc = OpenForReading(l);
  if (rc != 0) {
    // A listing that failed leaves the slot free for the next one.
    std::lock_guard lock(g_states_guard);
    g_relay_listings[path.machine].reset();
  }
  return rc;
}

}  // namespace

void FreeLocalListings() {
  std::lock_guard lock(g_states_guard);
  g_pc_listing.reset();
  for (auto& l : g_relay_listings) l.reset();
}

Listing::Listing(std::uint32_t machine) {
  // The machine is part of the name, so that one thread's listings of two
  // machines never share a file.
  file = platform::PrivateTempFolder() /
         platform::FormatC("ReadDir_%08x_%08x_%02x.tmp", static_cast<unsigned>(getpid()),
                           static_cast<unsigned>(gettid()), machine & 0xff);
}

Listing::~Listing() { Discard(); }

void Listing::Discard() {
  if (reading) std::fclose(reading);
  reading = nullptr;
  has_rest = false;
  rest.clear();
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

std::int32_t xncOpenDirectory(NcRelay* relay, const char* path, std::int32_t flags) {
  if (!path) return kPathMissing;
  const auto p = ParseFilePath(path);
  if (!p || (!p->nc && p->local.empty())) return kPathInvalid;
  MachineLock lock(p->machine);
  if (!lock.owned()) return kTransportFailed;
  std::int32_t rc = 0;
  if (relay) {
    rc = OpenRelayed(relay, *p, flags);
    return rc == 0 ? static_cast<std::int32_t>(p->machine) : rc;
  }
  if (p->nc) {
    const auto machine = FindMachine(p->machine);
    if (!machine || machine->kind != kKindTcp) return kPathInvalid;
  }
  Listing* l = StateOf(false, p->machine, true, &rc);
  if (!l) return rc;
  if (p->nc) {
    Link link(nullptr, SessionOf(p->machine));
    rc = NcListing(link, *l, *p, flags);
  } else {
    rc = PcListing(*l, *p, flags);
  }
  if (rc == 0) rc = OpenForReading(*l);
  return rc == 0 ? static_cast<std::int32_t>(p->machine) : rc;
}

std::int32_t xncReadDirectory(std::int32_t relay, std::int32_t handle, char* buffer, std::int32_t size) {
  if (!buffer) return kTextTooLong;
  std::optional<MachineLock> lock;
  std::int32_t rc = 0;
  Listing* l = HandleState(relay, handle, true, &lock, &rc);
  if (!l) return rc;
  if (!l->reading) return kNoListing;
  std::string line;
  if (!NextLine(*l, &line)) {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  const std::size_t room = size > 2 ? static_cast<std::size_t>(size) - 2 : 0;
  if (line.size() >= room) {
    if (size > 0) {
      std::memcpy(buffer, line.data(), room);
      buffer[room] = '\0';
    }
    // The rest comes with the next call; a line that fitted to the last
    // character leaves no rest (an empty one would read as the end).
    l->rest = line.substr(room);
    l->has_rest = !l->rest.empty();
    return kLineTooLong;
  }
  std::memcpy(buffer, line.c_str(), line.size() + 1);
  return static_cast<std::int32_t>(line.size());
}

std::int32_t xncCloseDirectory(std::int32_t relay, std::int32_t handle) {
  std::optional<MachineLock> lock;
  std::int32_t rc = 0;
  Listing* l = HandleState(relay, handle, false, &lock, &rc);
  if (!l) return rc == kNoListing || rc == kNoSession ? kNoListing : rc;
  const bool was_open = l->reading != nullptr;
  l->Discard();
  if (relay) {
    std::lock_guard guard(g_states_guard);
    g_relay_listings[static_cast<std::size_t>(handle)].reset();
  }
  return was_open ? 0 : kNoListing;
}

std::int32_t kvoReadDirectoryAll(void*, std::int32_t machine, char* buffer, std::int32_t size, const char* filter) {
  if (machine < 0 || machine > 255) return kPathInvalid;
  const auto number = static_cast<std::uint32_t>(machine);
  if (number != 0 && !FindMachine(number)) return kPathInvalid;
  if (!buffer || !filter || size <= 0) return kTextTooLong;
  std::int32_t rc = 0;
  Listing* l = StateOf(false, number, true, &rc);
  if (!l) return rc;
  if (!l->reading) return kNoListing;
  const std::string wanted = filter;
  std::size_t total = 0;
  std::string line;
  buffer[0] = '\0';
  while (NextLine(*l, &line) && !line.empty()) {
    const std::string name = line.substr(0, line.find('\t'));
    const auto dot = name.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (wanted != "*" && extension.compare(0, wanted.size(), wanted) != 0) continue;
    if (total + line.size() + 2 >= static_cast<std::size_t>(size)) return kLineTooLong;
    std::memcpy(buffer + total, line.data(), line.size());
    std::memcpy(buffer + total + line.size(), "\r\n", 3);
    total += line.size() + 2;
  }
  return static_cast<std::int32_t>(total);
}

}  // extern "C"
