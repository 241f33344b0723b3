/*
 * Answers the directory, delete, disk-space and file-transfer requests of a connection. Answer
 * takes the lock and passes each request to its handler; what must last between requests, such as
 * open handles and the next block number, is kept in the connection's Peer. Listings and transfers
 * are conversations: an opening request sets up the Peer, later ones advance it, and the last
 * block, an abort or certain errors clear it. Drop must be called when a connection ends, to close
 * what it still holds open in fs_.
 */
#include "ncsim/tcp_files.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>

#include "ncsim/nc_codes.h"
#include "ncsim/tcp_reply.h"
#include "xnctcp/file_frames.h"

namespace ncsim {
namespace {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint32_t kOpOpen = 0x01, kOpRead = 0x04, kOpWrite = 0x05, kOpDiskFree = 0x06,
                        kOpReadDir = 0x0c;
// The most listing text one reply can carry; ReadDirectory splits longer listings by it.
constexpr std::size_t kEntriesBytes = kDirReplyBytes - kReplyDirEntries;

// The path at `at` (at most 255 characters), with any "Mxx:" as drive M01.
std::string PathAt(const std::uint8_t* f, std::size_t at) {
  // strnlen stops inside the path field, so a path without a NUL is cut at kPathBytes - 1
  // characters and not read further.
  std::string path(reinterpret_cast<const char*>(f + at), strnlen(reinterpret_cast<const char*>(f + at), kPathBytes - 1));
  // Whatever drive number the client names, the one drive here is meant: "M12:\A" becomes
  // "M01:\A".
  if (path.size() >= 4 && path[0] == 'M' && path[3] == ':') path.replace(1, 2, "01");
  return path;
}

// The four texts of a listing entry, one after another with their NULs.
std::string EntryText(const NcDirEntry& e) {
  const bool folder = (e.attributes & 0x10) != 0;
  const std::time_t t = static_cast<std::time_t>(e.time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[80];
  // Name, size, time and kind follow one another. A file's kind is empty, so its entry ends with
  // two NULs, while a folder's ends with "DIR" and one.
  std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string text = e.name;
  text += '\0';
  text += std::to_string(e.size);
  text += '\0';
  text += date;
  text += '\0';
  text += folder ? "DIR" : "";
  text += '\0';
  return text;
}

// The two words are the caller's to define: Get returns the block it answers in `a`, Collect the
// position to ask for next in `a` and `b`. `data` may be null when n is 0.
Bytes BlockReply(std::int32_t status, std::uint16_t a, std::uint16_t b, const std::uint8_t* data, std::size_t n) {
  Bytes r = ReplyOf(kReplyGetData + n, kCmdFileTransfer, status);
  PutU16(r.data() + kGetBlock, a);
  PutU16(r.data() + kGetContinuationB, b);
  PutU16(r.data() + kReplyGetCount, static_cast<std::uint16_t>(n));
  if (n > 0) std::memcpy(r.data() + kReplyGetData, data, n);
  return r;
}

}  // namespace

TcpFiles::TcpFiles(const fs::path& root, std::uint64_t capacity, bool protect) : fs_(root, capacity) {
  fs_.set_protected(protect);
}

// The same bytes come out each time, so a client can check what it received. Byte 300 is (2100 +
// 1) mod 256 = 53. Since i * 7 repeats every 256 bytes, i >> 8 is added to tell neighbouring
// stretches apart.
std::vector<std::uint8_t> TcpFiles::MemoryImage() {
  Bytes image(kMemoryImageBytes);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  const char header[] = "KYR-NCSIM SRAM 1";
  std::memcpy(image.data(), header, sizeof header - 1);
  return image;
}

// Closes what the connection left open and empties the Peer, so a second call has nothing left to
// close.
void TcpFiles::Drop(Peer& peer) {
  std::lock_guard lock(mutex_);
  if (peer.listing) fs_.CloseDirectory(*peer.listing);
  if (peer.put) fs_.Close(*peer.put);
  if (peer.get) fs_.Close(*peer.get);
  peer = Peer{};
}

// Holds the lock for the whole request, and the handlers below rely on that: they use fs_ without
// locking it themselves. `size` is the length really received, which Put needs for checking its
// data.
std::vector<std::uint8_t> TcpFiles::Answer(const std::uint8_t* f, std::size_t size, Peer& peer) {
  std::lock_guard lock(mutex_);
  const std::uint16_t command = GetU16(f + 2);
  switch (command) {
    case kCmdOpenDir: {
      if (peer.listing) fs_.CloseDirectory(*peer.listing);
      peer.listing.reset();
      // Without this, an entry held back from the previous listing would appear first in the new
      // one.
      peer.pending.reset();
      std::uint32_t handle = 0;
      const std::int32_t rc = fs_.OpenDirectory(PathAt(f, kFilePath), &handle);
      if (rc == 0) peer.listing = handle;
      return ReplyOf(36, command, rc);
    }
    case kCmdReadDir: return ReadDirectory(f, peer);
    case kCmdDeleteFile: return ReplyOf(kHeaderBytes, command, fs_.Remove(PathAt(f, kFilePath)));
    case kCmdGetDiskFree: {
      if (!fs_.Resolve(PathAt(f, kFilePath))) return ReplyOf(40, command, FileCode(kOpDiskFree, kFileBadPath));
      Bytes r = ReplyOf(40, command, 0);
      // The field is a signed 32-bit number, so free space of 2 GiB or more is reported as
      // 0x7fffffff.
      PutI32(r.data() + kReplyFreeBytes, static_cast<std::int32_t>(std::min<std::int64_t>(fs_.FreeBytes(), 0x7fffffff)));
      return r;
    }
    case kCmdFileTransfer:
      switch (GetU16(f + kTransferKind)) {
        case kTransferPut: return Put(f, size, peer);
        case kTransferGet: case kTransferMemory: return Get(f, peer);
        case kTransferCollect: return Collect(f, peer);
        default: return ReplyOf(40, command, FileCode(kOpOpen, kFileBadRequest));
      }
    default: return ReplyOf(kHeaderBytes, command, kUnknownRequest);
  }
}

// Fills one reply with as many whole entries as fit. An entry with an empty name is how fs_ marks
// the end of the folder.
std::vector<std::uint8_t> TcpFiles::ReadDirectory(const std::uint8_t*, Peer& peer) {
  if (!peer.listing) return ReplyOf(kReplyDirEntries, kCmdReadDir, kDirRefused);
  std::string entries;
  bool last = false;
  for (;;) {
    NcDirEntry e;
    if (peer.pending) {
      e = *peer.pending;
      peer.pending.reset();
    } else if (const std::int32_t rc = fs_.ReadDirectory(*peer.listing, &e); rc != 0) {
      return ReplyOf(kReplyDirEntries, kCmdReadDir, rc);
    }
    if (e.name.empty()) {
      last = true;
      break;
    }
    const std::string text = EntryText(e);
    if (entries.size() + text.size() > kEntriesBytes) {
      // fs_ has already moved past this entry, so it is kept for the next request; otherwise it
      // would be missing from the listing.
      peer.pending = e;
      break;
    }
    entries += text;
  }
  // The listing closes itself with the last reply, so a further read without a new kCmdOpenDir
  // gets kDirRefused.
  if (last) {
    fs_.CloseDirectory(*peer.listing);
    peer.listing.reset();
  }
  Bytes r = ReplyOf(kReplyDirEntries + entries.size(), kCmdReadDir, last ? kDirLast : kDirMore);
  PutU16(r.data() + kReplyDirCount, static_cast<std::uint16_t>(entries.size()));
  std::memcpy(r.data() + kReplyDirEntries, entries.data(), entries.size());
  return r;
}

// Takes a file in numbered blocks. Block 0 carries the path and creates the file, data blocks
// count from 1, and a negative number marks the last: three data blocks arrive as 0, 1, 2, -3.
std::vector<std::uint8_t> TcpFiles::Put(const std::uint8_t* f, std::size_t size, Peer& peer) {
  const auto block = static_cast<std::int16_t>(GetU16(f + kPutBlock));
  if (block == 0) {
    if (peer.put) fs_.Close(*peer.put);
    peer.put.reset();
    std::uint32_t handle = 0;
    const std::int32_t rc = fs_.Create(PathAt(f, kPutPath), &handle);
    if (rc == 0) {
      peer.put = handle;
      peer.put_next = 1;
    }
    return ReplyOf(40, kCmdFileTransfer, rc);
  }
  const std::size_t count = GetU16(f + kPutCount);
  const std::int32_t number = block < 0 ? -block : block;
  if (!peer.put) return ReplyOf(40, kCmdFileTransfer, FileCode(kOpWrite, kFileBadHandle));
  // The count must fit a block and lie within the bytes received, and the number must be the next
  // in turn. Otherwise the transfer is closed, and the client has to start again from block 0.
  if (count > kBlockBytes || kPutData + count > size || number != peer.put_next) {
    fs_.Close(*peer.put);
    peer.put.reset();
    return ReplyOf(40, kCmdFileTransfer, FileCode(kOpWrite, kFileBadRequest));
  }
  std::uint32_t written = 0;
  std::int32_t rc = fs_.Write(*peer.put, f + kPutData, static_cast<std::uint32_t>(count), &written);
  // The acknowledgement carries the block word it answers, so that the
  // client can tell it from a stale one.
  auto ack = [&](std::int32_t status) {
    Bytes r = ReplyOf(40, kCmdFileTransfer, status);
    PutU16(r.data() + kPutBlock, GetU16(f + kPutBlock));
    return r;
  };
  // A failed write ends the transfer just as the last block does, but reports its own code in
  // place of kTransferDone.
  if (rc != 0 || block < 0) {
    fs_.Close(*peer.put);
    peer.put.reset();
    return ack(rc != 0 ? rc : kTransferDone);
  }
  ++peer.put_next;
  return ack(kTransferMore);
}

// Sends a file or the memory image in numbered blocks. Block 0 opens the source and returns no
// data; blocks from 1 on must be asked for in order, and the one answered with kTransferDone
// closes it.
std::vector<std::uint8_t> TcpFiles::Get(const std::uint8_t* f, Peer& peer) {
  const std::uint16_t kind = GetU16(f + kTransferKind);
  const std::uint16_t block = GetU16(f + kGetBlock);
  auto close = [&] {
    if (peer.get) fs_.Close(*peer.get);
    peer.get.reset();
    peer.memory.reset();
  };
  // Tested before the block number, so an abort works at any point, even with nothing open.
  if (GetU16(f + kGetAbort) == kAbortWord) {
    close();
    return BlockReply(0, block, 0, nullptr, 0);
  }
  if (block == 0) {
    close();
    peer.get_next = 1;
    if (kind == kTransferMemory) {
      peer.memory = MemoryImage();
      peer.memory_at = 0;
      return BlockReply(0, 0, 0, nullptr, 0);
    }
    const std::string path = PathAt(f, kGetPath);
    NcDirEntry e;
    // A folder exists for Stat but cannot be fetched, so it is answered as not found.
    if (const std::int32_t rc = fs_.Stat(path, &e); rc != 0 || (e.attributes & 0x10))
      return BlockReply(rc != 0 ? rc : FileCode(kOpOpen, kFileNotFound), 0, 0, nullptr, 0);
    std::uint32_t handle = 0;
    if (const std::int32_t rc = fs_.Open(path, 0, &handle); rc != 0) return BlockReply(rc, 0, 0, nullptr, 0);
    peer.get = handle;
    peer.get_left = e.size;
    return BlockReply(0, 0, 0, nullptr, 0);
  }
  // A wrong block number is refused without closing anything, so the client can still ask for the
  // right one.
  if ((!peer.get && !peer.memory) || block != peer.get_next)
    return BlockReply(FileCode(kOpRead, kFileBadHandle), block, 0, nullptr, 0);
  std::uint8_t data[kBlockBytes];
  std::uint32_t n = 0;
  bool done;
  if (peer.memory) {
    n = static_cast<std::uint32_t>(std::min(kBlockBytes, peer.memory->size() - peer.memory_at));
    std::memcpy(data, peer.memory->data() + peer.memory_at, n);
    peer.memory_at += n;
    done = peer.memory_at >= peer.memory->size();
  } else {
    if (const std::int32_t rc = fs_.Read(*peer.get, data, kBlockBytes, &n); rc != 0) {
      close();
      return BlockReply(rc, block, 0, nullptr, 0);
    }
    // get_left starts from the size Stat gave; the minimum keeps it from wrapping if the file has
    // grown since. Reaching zero marks the end at once, so a file of exactly one block needs no
    // empty block after it. An empty file ends with block 1 and no data.
    peer.get_left -= std::min<std::uint64_t>(peer.get_left, n);
    done = peer.get_left == 0 || n < kBlockBytes;
  }
  ++peer.get_next;
  if (done) close();
  return BlockReply(done ? kTransferDone : kTransferMore, block, 0, data, n);
}

// Sends all regular files of a folder in one run. The client returns the position from the last
// reply, `a` for the file and `b` for its block, so the Peer keeps only the list of files.
std::vector<std::uint8_t> TcpFiles::Collect(const std::uint8_t* f, Peer& peer) {
  const std::uint16_t a = GetU16(f + kGetBlock), b = GetU16(f + kGetContinuationB);
  if (GetU16(f + kGetAbort) == kAbortWord) {
    peer.collected.clear();
    return BlockReply(0, 0, 0, nullptr, 0);
  }
  if (a == 0 && b == 0) {
    peer.collected.clear();
    const auto folder = fs_.Resolve(PathAt(f, kGetPath));
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return BlockReply(FileCode(kOpRead, kFileNotFound), 0, 0, nullptr, 0);
    for (auto it = fs::directory_iterator(*folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) peer.collected.push_back(it->path());
    // A directory iterator gives no fixed order; sorting makes the sequence of programs the same
    // on each run.
    std::sort(peer.collected.begin(), peer.collected.end());
  }
  if (a >= peer.collected.size()) {
    // Past the end of the list, which is also where a client lands that continues after the list
    // was cleared.
    if (a != 0 || b != 0) return BlockReply(FileCode(kOpRead, kFileBadRequest), a, b, nullptr, 0);
    return BlockReply(kTransferDone, 0, 0, nullptr, 0);  // an empty folder
  }
  // Block b of program a; each program's blocks stay apart, so its own end
  // mark is the last byte of its last block.
  std::ifstream in(peer.collected[a], std::ios::binary);
  in.seekg(static_cast<std::streamoff>(b) * static_cast<std::streamoff>(kBlockBytes));
  // One byte more than a block is read, to learn whether anything follows. A file of exactly
  // kBlockBytes is thus finished at once, while one byte more means another block; the extra byte
  // is not sent but read again then.
  std::uint8_t data[kBlockBytes + 1];
  in.read(reinterpret_cast<char*>(data), kBlockBytes + 1);
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
  const bool file_done = got <= kBlockBytes;
  const std::size_t n = std::min(got, kBlockBytes);
  const bool all_done = file_done && a + 1u >= peer.collected.size();
  // With a first file of two blocks and a second of one, the replies point to (0,1), then (1,0),
  // then (2,0) with kTransferDone.
  const std::uint16_t next_a = file_done ? static_cast<std::uint16_t>(a + 1) : a;
  const std::uint16_t next_b = file_done ? 0 : static_cast<std::uint16_t>(b + 1);
  if (all_done) peer.collected.clear();
  return BlockReply(all_done ? kTransferDone : kTransferMore, next_a, next_b, data, n);
}

}  // namespace ncsim
