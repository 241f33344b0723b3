// The NC file system: files, directories, status, control and free space.

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "nclink/nclink32.h"
#include "state.h"

namespace nclink {
namespace {

constexpr std::uint32_t kReqDiskFree = 263, kReqOpen = 273, kReqClose = 274, kReqCreate = 275, kReqRead = 276,
                        kReqWrite = 277, kReqSeek = 278, kReqRemove = 279, kReqRename = 280, kReqControl = 281,
                        kReqOpenDir = 282, kReqReadDir = 283, kReqCloseDir = 285, kReqStat = 286;
constexpr std::size_t kEntryBlock = 108, kEntryNameOffset = 8, kStatusBlock = 72;
// A path longer than this is refused before anything is sent.
constexpr std::size_t kMaxPath = 4096;

// A request under construction: its blocks in order, then the record.
class Request {
 public:
  explicit Request(std::uint32_t record_size) : record_size_(record_size) {}

  // A new block; its handle, or 0 when it cannot be made (error() tells).
  std::uint32_t AddBlock(std::uint32_t size, const void* contents = nullptr, std::uint32_t count = 0) {
    blocks_.push_back(std::make_unique<Block>(size));
    Block& b = *blocks_.back();
    if (!b.ok()) return Fail(KV_PCSYS_MALLOC);
    Locked bytes(b);
    if (!bytes.get()) return Fail(KV_PCSYS_MLOCK);
    if (contents && count) std::memcpy(bytes.get(), contents, std::min(count, size));
    if (!bytes.Unlock()) return Fail(KV_PCSYS_MLOCK);
    return b.handle();
  }
  std::uint32_t AddWord(std::uint32_t value) { return AddBlock(4, &value, 4); }
  // A path as a packed text (length = text length + 1, then the text and
  // its end mark), with `fill` extra zero bytes counted in the length.
  std::uint32_t AddPath(const char* path, std::uint32_t fill = 0) {
    if (!path) return Fail(KV_PCSYS_CONVERT);
    const std::size_t n = strnlen(path, kMaxPath + 1);
    if (n > kMaxPath) return Fail(KV_PCSYS_CONVERT);
    const std::uint32_t length = static_cast<std::uint32_t>(n + 1) + fill;
    std::vector<std::uint8_t> packed(4 + length, 0);
    PutWord(packed.data(), 0, length);
    std::memcpy(packed.data() + 4, path, n);
    return AddBlock(static_cast<std::uint32_t>(packed.size()), packed.data(), static_cast<std::uint32_t>(packed.size()));
  }

  std::int32_t Send(std::uint32_t context, std::uint32_t address, std::uint32_t code,
                    std::initializer_list<std::uint32_t> words) {
    if (error_) return error_;
    Block record(record_size_);
    if (!record.ok()) return KV_PCSYS_MALLOC;
    {
      Locked r(record);
      if (!r.get()) return KV_PCSYS_MLOCK;
      std::size_t at = 0;
      for (std::uint32_t w : words) {
        PutWord(r.get(), at, w);
        at += 4;
      }
      if (!r.Unlock()) return KV_PCSYS_MLOCK;
    }
    return SendRequest(context, address, code, record.handle());
  }

  // The bytes of block i after the answer (copied out under its lock).
  std::optional<std::vector<std::uint8_t>> Read(std::size_t i) const {
    if (i >= blocks_.size()) return std::nullopt;
    Locked bytes(*blocks_[i]);
    if (!bytes.get()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.get(), bytes.get() + blocks_[i]->size());
  }
  std::optional<std::uint32_t> Word(std::size_t i) const {
    const auto bytes = Read(i);
    if (!bytes || bytes->size() < 4) return std::nullopt;
    return GetWord(bytes->data(), 0);
  }
  std::int32_t error() const { return error_; }

 private:
  std::uint32_t Fail(std::int32_t code) {
    if (!error_) error_ = code;
    return 0;
  }
  std::uint32_t record_size_;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::int32_t error_ = 0;
};

std::int32_t AddressRejected(std::uint32_t address) { return kvocfgCheckAddress(address, nullptr) ? 0 : KV_DATA_WRITE_ADDR; }

// A wide path as multibyte text; nothing when it does not convert.
std::optional<std::string> Narrow(const char16_t* path) {
  if (!path) return std::nullopt;
  const std::int32_t size = kvowinMultiByteNeeded(path);
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxPath + 1) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  if (kvowinWideToMultiByte(path, out.data(), size) != 0) return std::nullopt;
  out.resize(std::strlen(out.c_str()));
  return out;
}

struct StampScope {
  const char* name;
  explicit StampScope(const char* n) : name(n) { Stamp(name, 'I'); }
  std::int32_t Done(std::int32_t rc) const {
    Stamp(name, 'O');
    return rc;
  }
};

}  // namespace
}  // namespace nclink

using namespace nclink;

extern "C" {

std::int32_t kvoFSOpenFile(std::uint32_t context, std::uint32_t address, const char* path, std::uint32_t mode,
                           std::uint32_t option, std::uint32_t* handle) {
  StampScope stamp("OpenFile");
  if (handle) *handle = 0;
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(20);
  const std::uint32_t p = q.AddPath(path), r = q.AddWord(0);
  const std::int32_t rc = q.Send(context, address, kReqOpen, {address, mode, option, p, r});
  if (rc < 0) return rc;
  const auto value = q.Word(1);
  if (!value) return KV_PCSYS_MLOCK;
  if (handle) *handle = *value;
  return stamp.Done(rc);
}

std::int32_t kvoFSCreateFile(std::uint32_t context, std::uint32_t address, const char* path, std::uint32_t mode,
                             std::uint32_t* handle) {
  StampScope stamp("CreateFile");
  if (handle) *handle = 0;
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(16);
  const std::uint32_t p = q.AddPath(path), r = q.AddWord(0);
  const std::int32_t rc = q.Send(context, address, kReqCreate, {address, mode, p, r});
  if (rc < 0) return rc;
  const auto value = q.Word(1);
  if (!value) return KV_PCSYS_MLOCK;
  if (handle) *handle = *value;
  return stamp.Done(rc);
}

std::int32_t kvoFSCloseFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle) {
  StampScope stamp("CloseFile");
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(8);
  return stamp.Done(q.Send(context, address, kReqClose, {address, handle}));
}

std::int32_t kvoFSReadFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle, BytesItem* item,
                           std::int32_t data_type, std::uint32_t* count) {
  StampScope stamp("ReadFile");
  if (data_type != 259) return KV_DATA_WRITE_DATATYPE;
  if (const auto rc = AddressRejected(address)) return rc;
  if (!item || item->length < 0 || (item->length > 0 && !item->data)) return KV_PCSYS_CONVERT;
  const auto capacity = static_cast<std::uint32_t>(item->length);
  Request q(16);
  const std::uint32_t d = q.AddBlock(capacity + 4), c = q.AddWord(capacity);
  const std::int32_t rc = q.Send(context, address, kReqRead, {address, handle, d, c});
  if (rc < 0) return rc;
  const auto data = q.Read(0);
  const auto n = q.Word(1);
  if (!data || !n) return KV_PCSYS_MLOCK;
  const int unpacked = Unpack(259, data->data(), data->size(), item);
  if (unpacked != kUnpackOk) return unpacked == kUnpackDoesNotFit ? KV_DATA_READ_DATASIZE : KV_PCSYS_CONVERT;
  if (count) *count = *n;
  return stamp.Done(rc);
}

std::int32_t kvoFSWriteFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                            const BytesItem* item, std::uint32_t* count) {
  StampScope stamp("WriteFile");
  if (const auto rc = AddressRejected(address)) return rc;
  if (!item || item->length < 0 || (item->length > 0 && !item->data)) return KV_PCSYS_CONVERT;
  const std::size_t size = PackedSize(259, item);
  std::vector<std::uint8_t> packed(size);
  if (!Pack(259, item, packed.data(), size)) return KV_PCSYS_CONVERT;
  Request q(16);
  const std::uint32_t d = q.AddBlock(static_cast<std::uint32_t>(size), packed.data(), static_cast<std::uint32_t>(size));
  const std::uint32_t c = q.AddWord(0);
  const std::int32_t rc = q.Send(context, address, kReqWrite, {address, handle, d, c});
  if (rc < 0) return rc;
  const auto n = q.Word(1);
  if (!n) return KV_PCSYS_MLOCK;
  if (count) *count = *n;
  return stamp.Done(rc);
}

std::int32_t kvoFSLseekFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle, std::int32_t offset,
                            std::uint32_t origin, std::uint32_t* position) {
  StampScope stamp("LseekFile");
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(20);
  const std::uint32_t r = q.AddWord(0);
  const std::int32_t rc =
      q.Send(context, address, kReqSeek, {address, handle, static_cast<std::uint32_t>(offset), origin, r});
  if (rc < 0) return rc;
  const auto value = q.Word(0);
  if (!value) return KV_PCSYS_MLOCK;
  if (position) *position = *value;
  return stamp.Done(rc);
}

std::int32_t kvoFSRemoveFile(std::uint32_t context, std::uint32_t address, const char* path) {
  StampScope stamp("RemoveFile");
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(8);
  const std::uint32_t p = q.AddPath(path);
  return stamp.Done(q.Send(context, address, kReqRemove, {address, p}));
}

std::int32_t kvoFSRenameFile(std::uint32_t context, std::uint32_t address, const char* old_path,
                             const char* new_path) {
  StampScope stamp("RenameFile");
  if (const auto rc = AddressRejected(address)) return rc;
  // Each path carries (length + 1) mod 4 extra zero bytes, counted in its
  // length word, as the NC expects them.
  auto fill = [](const char* p) {
    return p ? static_cast<std::uint32_t>((strnlen(p, kMaxPath + 1) + 1) % 4) : 0u;
  };
  Request q(12);
  const std::uint32_t a = q.AddPath(old_path, fill(old_path)), b = q.AddPath(new_path, fill(new_path));
  return stamp.Done(q.Send(context, address, kReqRename, {address, a, b}));
}

std::int32_t kvoFSStatFile(std::uint32_t context, std::uint32_t address, const char* path, NcFileStat* stat) {
  StampScope stamp("StatFile");
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(12);
  const std::uint32_t p = q.AddPath(path), s = q.AddBlock(kStatusBlock);
  const std::int32_t rc = q.Send(context, address, kReqStat, {address, p, s});
  if (rc < 0) return rc;
  const auto status = q.Read(1);
  if (!status) return KV_PCSYS_MLOCK;
  if (stat) {
    KvoCalendarTime t{};
    kvowinNcTimeToCalendar(GetWord(status->data(), 28), 0, &t);
    *stat = NcFileStat{GetWord(status->data(), 8), GetWord(status->data(), 20), t.year, t.month, t.day, t.hour,
                       t.minute, t.second};
  }
  return stamp.Done(rc);
}

std::int32_t kvoFSIoctlFile(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                            std::int32_t function, void* data, std::int32_t data_type) {
  StampScope stamp("IoctlFile");
  const std::int32_t wire = WireType(data_type);
  // Control functions that take raw bytes travel wrapped as a byte string.
  std::uint32_t wrapped = 0;
  switch (function) {
    case 9: if (wire != 269) return KV_DATA_WRITE_DATATYPE; wrapped = 32; break;
    case 13: if (wire != 262) return KV_DATA_WRITE_DATATYPE; wrapped = 20; break;
    case 17: case 18: case 19: if (wire != 4) return KV_DATA_WRITE_DATATYPE; break;
    case 20: if (wire != 272) return KV_FS_IOCTL_FUNCTION; wrapped = 128; break;
    default: if (wire != 3 && wire != 16) return KV_FS_IOCTL_FUNCTION;
  }
  if (const auto rc = AddressRejected(address)) return rc;
  if (!data) return KV_PCSYS_CONVERT;
  BytesItem wrapper{static_cast<std::int32_t>(wrapped), data};
  const std::int32_t sent_type = wrapped ? 259 : data_type;
  const void* item = wrapped ? static_cast<const void*>(&wrapper) : data;
  const std::size_t size = PackedSize(sent_type, item);
  std::vector<std::uint8_t> packed(size);
  if (!Pack(sent_type, item, packed.data(), size)) return KV_PCSYS_CONVERT;
  Request q(20);
  const std::uint32_t d = q.AddBlock(static_cast<std::uint32_t>(size), packed.data(), static_cast<std::uint32_t>(size));
  const std::int32_t rc = q.Send(context, address, kReqControl,
                                 {address, handle, static_cast<std::uint32_t>(function),
                                  static_cast<std::uint32_t>(WireType(sent_type)), d});
  if (rc < 0) return rc;
  const auto answer = q.Read(0);
  if (!answer) return KV_PCSYS_MLOCK;
  const int unpacked = Unpack(sent_type, answer->data(), answer->size(), wrapped ? static_cast<void*>(&wrapper) : data);
  if (unpacked != kUnpackOk) return unpacked == kUnpackDoesNotFit ? KV_DATA_READ_DATASIZE : KV_PCSYS_CONVERT;
  return stamp.Done(rc);
}

std::int32_t kvoFSOpenDirectory(std::uint32_t context, std::uint32_t address, const char* path,
                                std::uint32_t* handle) {
  StampScope stamp("OpenDir");
  if (handle) *handle = 0;
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(12);
  const std::uint32_t p = q.AddPath(path), r = q.AddWord(0);
  const std::int32_t rc = q.Send(context, address, kReqOpenDir, {address, p, r});
  if (rc < 0) return rc;
  const auto value = q.Word(1);
  if (!value) return KV_PCSYS_MLOCK;
  if (handle) *handle = *value;
  return stamp.Done(rc);
}

std::int32_t kvoFSReadDirectory(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                                BytesItem* name) {
  StampScope stamp("ReadDir");
  if (const auto rc = AddressRejected(address)) return rc;
  if (!name || name->length < 0 || (name->length > 0 && !name->data)) return KV_PCSYS_CONVERT;
  Request q(12);
  const std::uint32_t h = q.AddWord(handle), e = q.AddBlock(kEntryBlock);
  const std::int32_t rc = q.Send(context, address, kReqReadDir, {address, h, e});
  if (rc < 0) return rc;
  const auto entry = q.Read(1);
  if (!entry) return KV_PCSYS_MLOCK;
  const char* text = reinterpret_cast<const char*>(entry->data() + kEntryNameOffset);
  const std::size_t n = strnlen(text, kEntryBlock - kEntryNameOffset - 1);
  if (n + 1 > static_cast<std::size_t>(name->length)) return KV_FS_READDIR_SIZE;
  std::memcpy(name->data, text, n);
  static_cast<char*>(name->data)[n] = '\0';
  return stamp.Done(rc);
}

std::int32_t kvoFSCloseDirectory(std::uint32_t context, std::uint32_t address, std::uint32_t handle) {
  StampScope stamp("CloseDir");
  if (const auto rc = AddressRejected(address)) return rc;
  Request q(8);
  const std::uint32_t h = q.AddWord(handle);
  return stamp.Done(q.Send(context, address, kReqCloseDir, {address, h}));
}

std::int32_t kvoGetDiskFree(std::uint32_t context, const char* path) {
  StampScope stamp("GetDskFree");
  if (!path) return KV_FILE_DIR_NODRIVE;
  const std::uint32_t address = kvocfgAddressOfPath(path);
  if (address != 0 && !kvocfgCheckAddress(address, nullptr)) return KV_FILE_DIR_NODRIVE;
  const std::size_t n = strnlen(path, kMaxPath + 1);
  if (n > kMaxPath) return KV_PCSYS_CONVERT;
  Request q(8);
  const std::uint32_t p = q.AddBlock(static_cast<std::uint32_t>(n + 1), path, static_cast<std::uint32_t>(n));
  return stamp.Done(q.Send(context, address, kReqDiskFree, {0, p}));
}

std::int32_t kvoFSOpenDirectoryW(std::uint32_t context, std::uint32_t address, const char16_t* path,
                                 std::uint32_t* handle) {
  const auto p = Narrow(path);
  return p ? kvoFSOpenDirectory(context, address, p->c_str(), handle) : KV_PCSYS_CONVERT;
}

std::int32_t kvoFSReadDirectoryW(std::uint32_t context, std::uint32_t address, std::uint32_t handle,
                                 BytesItem* name) {
  if (!name || name->length < 0 || (name->length > 0 && !name->data)) return KV_PCSYS_CONVERT;
  std::vector<char> narrow(static_cast<std::size_t>(name->length) + 1, '\0');
  BytesItem item{name->length, narrow.data()};
  const std::int32_t rc = kvoFSReadDirectory(context, address, handle, &item);
  if (rc < 0) return rc;
  const int converted = kvowinMultiByteToWide(narrow.data(), static_cast<char16_t*>(name->data), name->length / 2);
  if (converted == 1) return KV_PCSYS_CONVERT;
  if (converted == 3) return KV_FS_READDIR_SIZE;
  return rc;
}

std::int32_t kvoFSOpenFileW(std::uint32_t context, std::uint32_t address, const char16_t* path, std::uint32_t mode,
                            std::uint32_t option, std::uint32_t* handle) {
  const auto p = Narrow(path);
  return p ? kvoFSOpenFile(context, address, p->c_str(), mode, option, handle) : KV_PCSYS_CONVERT;
}

std::int32_t kvoFSCreateFileW(std::uint32_t context, std::uint32_t address, const char16_t* path,
                              std::uint32_t mode, std::uint32_t* handle) {
  const auto p = Narrow(path);
  return p ? kvoFSCreateFile(context, address, p->c_str(), mode, handle) : KV_PCSYS_CONVERT;
}

std::int32_t kvoFSRemoveFileW(std::uint32_t context, std::uint32_t address, const char16_t* path) {
  const auto p = Narrow(path);
  return p ? kvoFSRemoveFile(context, address, p->c_str()) : KV_PCSYS_CONVERT;
}

std::int32_t kvoFSRenameFileW(std::uint32_t context, std::uint32_t address, const char16_t* old_path,
                              const char16_t* new_path) {
  const auto a = Narrow(old_path);
  const auto b = Narrow(new_path);
  return a && b ? kvoFSRenameFile(context, address, a->c_str(), b->c_str()) : KV_PCSYS_CONVERT;
}

std::int32_t kvoFSStatFileW(std::uint32_t context, std::uint32_t address, const char16_t* path, NcFileStat* stat) {
  const auto p = Narrow(path);
  return p ? kvoFSStatFile(context, address, p->c_str(), stat) : KV_PCSYS_CONVERT;
}

}  // extern "C"
