// kvoIoctl: configuration queries and settings answered with KVOCFG, the
// connection set-up, the key-data switch, the start of a machine's
// background library, and control requests that go to the NC.

#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "kvo/small_components.h"
#include "modal_cache.h"
#include "nclink/nclink32.h"
#include "platform/library.h"
#include "platform/numbers.h"
#include "state.h"

namespace nclink {
namespace {

constexpr std::uint32_t kUnknownSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::int32_t kConnect = 4095;

// The callback table handed to a background library.
struct BackgroundCallbacks {
  std::uint32_t size = sizeof(BackgroundCallbacks);
  decltype(&kvoGetData) get_data = kvoGetData;
  decltype(&kvoSetData) set_data = kvoSetData;
  decltype(&CacheQuery) cache_query = CacheQuery;
  decltype(&CacheSwitch) cache_switch = CacheSwitch;
};
BackgroundCallbacks g_callbacks;

// Bytes of caller data each function reads (0: no data).
std::uint32_t DataSize(std::int32_t function) {
  switch (function) {
    case 7: case 4097: return 0;
    case 263: case 264: return 8;
    case 257: case 275: case 276: return sizeof(BytesItem);
    case 513: case 514: case 515: case 516: case 517: return 2;
    case 518: return 1;
    case kConnect: case 4079: return kNcConnectBlockSize;
    default: return 4;
  }
}

// The device name of a connection block: the text at offset 4, at most 15
// characters, never read beyond its 16 bytes.
std::string DeviceName(const void* block) {
  const char* text = static_cast<const char*>(block) + 4;
  return std::string(text, strnlen(text, 16));
}

std::string IpText(std::uint32_t address) {
  std::uint8_t ip[4] = {};
  std::uint32_t word = 0;
  if (kvocfgIpAddress(address, ip, &word) != 1) return {};
  return platform::FormatC("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

std::int32_t* Words(void* data) { return static_cast<std::int32_t*>(data); }

std::int32_t SetCacheSizes(std::uint32_t address, const std::int32_t* w) {
  const std::int32_t index = kvocfgMachineIndex(address);
  const std::int32_t count = kvocfgCacheEntryCount(index), unit = kvocfgCacheCancelUnit(index);
  if (count == 0 || unit == 0) return KV_SYSFUNC_IOCTL_FUNCTION;
  if (IsConnected(address >> 24)) return w[0] == count && w[1] == unit ? 0 : KV_SYSFUNC_IOCTL_FUNCTION;
  if (!kvocfgSetCacheEntryCount(index, w[0])) return KV_SYSFUNC_IOCTL_FUNCTION;
  if (!kvocfgSetCacheCancelUnit(index, w[1])) {
    kvocfgSetCacheEntryCount(index, count);
    return KV_SYSFUNC_IOCTL_FUNCTION;
  }
  return 0;
}

std::int32_t KeyDataSwitch(std::uint32_t context, std::uint32_t address) {
  std::uint32_t current = address;
  // Each pass moves to the next machine; no configuration has more of them.
  for (int pass = 0; pass < 256; ++pass) {
    if (kvowinWaitMutex(KeyDataMutex(), -1) != 0) return KV_PCSYS_SEMAPHRE;
    const std::int32_t next = kvohwsdNextKeySwitch(context, current);
    kvowinReleaseMutex(KeyDataMutex());
    if (next == -1) return KV_PCSYS_SEMAPHRE;
    if (next == 0) return 0;
    std::int32_t kind = 0;
    std::uint32_t loader = 0;
    if (kvocfgMachineKind(kvocfgMachineIndex(static_cast<std::uint32_t>(next)), &kind, &loader) == 1 && kind != 3)
      return 0;
    std::uint8_t zero = 0;
    kvoSetData(context, static_cast<std::uint32_t>(next), 0, 0, 0, &zero, 1);
    current = static_cast<std::uint32_t>(next);
  }
  return 0;
}

std::int32_t StartBackground(std::uint32_t context, std::uint32_t address, void* data) {
  if ((address >> 24) != 1) return KV_SYSFUNC_IOCTL_ADDR;
  if (kvowinWaitMutex(BackgroundMutex(), -1) != 0) return KV_PCSYS_SEMAPHRE;
  struct Release {
    ~Release() { kvowinReleaseMutex(BackgroundMutex()); }
  } release;
  if (Route()) return 0;
  char module[40] = {};
  if (!kvocfgBackgroundModule(kvocfgMachineIndex(address), module)) return KV_SYSFUNC_IOCTL_FUNCTION;
  // The name comes from configuration: only a library of the program folder
  // is loaded, by its absolute path; a path or any other name is refused.
  platform::HMODULE library = BackgroundLibrary(module);
  if (!library) return KV_SYSFUNC_IOCTL_FUNCTION;
  using Init = std::int32_t (*)(std::uint32_t, std::uint32_t, std::int32_t, void*);
  auto init = reinterpret_cast<Init>(platform::GetProcAddress(library, "kvoInitializeBackground"));
  if (!init || init(context, address, 4097, data) == 0) return KV_SYSFUNC_IOCTL_FUNCTION;
  using SetCallBack = std::int32_t (*)(const void*);
  auto set = reinterpret_cast<SetCallBack>(platform::GetProcAddress(library, "nclinkBkgrndSetCallBack"));
  if (!set || set(&g_callbacks) == 0) return KV_SYSFUNC_IOCTL_FUNCTION;
  auto route = reinterpret_cast<RemoteRoute>(platform::GetProcAddress(library, "kvoCommandExecute_BK"));
  if (!route) return KV_SYSFUNC_IOCTL_FUNCTION;
  SetRoute(route);
  return 0;
}

// Functions answered without the NC; nothing when the function goes to it.
std::optional<std::int32_t> AnswerLocally(std::uint32_t context, std::uint32_t address, std::int32_t function,
                                          void* data) {
  const bool needs_data = DataSize(function) != 0;
  switch (function) {
    case 7: return KeyDataSwitch(context, address);
    case 4097: return StartBackground(context, address, data);
    case 263: case 264: case 267: case 273: case 274: case 275: case 276: case 4079: break;
    default: return std::nullopt;
  }
  if (needs_data && !data) return KV_SYSFUNC_IOCTL_FUNCTION;
  std::int32_t* w = Words(data);
  switch (function) {
    case 263: return SetCacheSizes(address, w);
    case 264: {
      const std::int32_t index = kvocfgMachineIndex(address);
      w[0] = kvocfgCacheEntryCount(index);
      w[1] = kvocfgCacheCancelUnit(index);
      return w[0] == 0 || w[1] == 0 ? KV_SYSFUNC_IOCTL_FUNCTION : 0;
    }
    case 267:
      if (w[0] != 0 && w[0] != 1) return KV_SYSFUNC_IOCTL_FUNCTION;
      if (IsConnected(address >> 24)) return kvocfgGetSwitch() == w[0] ? 0 : KV_SYSFUNC_IOCTL_FUNCTION;
      kvocfgSetSwitch(w[0]);
      return 0;
    case 273: return kvocfgSetNumber(w[0]) ? 0 : KV_SYSFUNC_IOCTL_FUNCTION;
    case 274: {
      const std::int32_t v = kvocfgGetNumber();
      if (v < 0) return KV_SYSFUNC_IOCTL_FUNCTION;
      w[0] = v;
      return 0;
    }
    case 275: {
      const auto* item = static_cast<const BytesItem*>(data);
      if (!item->data || item->length <= 0) return KV_SYSFUNC_IOCTL_FUNCTION;
      const std::string text(static_cast<const char*>(item->data),
                             strnlen(static_cast<const char*>(item->data), static_cast<std::size_t>(item->length)));
      return kvocfgSetText(text.c_str()) ? 0 : KV_SYSFUNC_IOCTL_FUNCTION;
    }
    case 276: {
      auto* item = static_cast<BytesItem*>(data);
      char text[300] = {};
      if (!kvocfgGetText(text)) return KV_SYSFUNC_IOCTL_FUNCTION;
      const std::size_t n = strnlen(text, sizeof text - 1);
      if (!item->data || item->length < 0 || n + 1 > static_cast<std::size_t>(item->length))
        return KV_SYSFUNC_IOCTL_FUNCTION;
      std::memcpy(item->data, text, n + 1);
      item->length = static_cast<std::int32_t>(n + 1);
      return 0;
    }
    case 4079: {
      const std::string ip = IpText(address);
      if (ip.empty()) return KV_SYSFUNC_IOCTL_FUNCTION;
      char* text = static_cast<char*>(data) + 4;
      std::memset(text, 0, 16);
      std::memcpy(text, ip.data(), std::min<std::size_t>(ip.size(), 15));
      return 0;
    }
    default: return std::nullopt;
  }
}

std::int32_t SendControl(std::uint32_t context, std::uint32_t address, std::int32_t function, void* data) {
  std::uint32_t size = DataSize(function);
  if (function == 257 && data) size = static_cast<std::uint32_t>(PackedSize(16, data));
  Block block(size);
  if (size && !block.ok()) return KV_PCSYS_MALLOC;
  if (size) {
    Locked bytes(block);
    if (!bytes.get()) return KV_PCSYS_MLOCK;
    if (data) {
      if (function == 257) {
        if (!Pack(16, data, bytes.get(), size)) return KV_PCSYS_CONVERT;
      } else {
        std::memcpy(bytes.get(), data, size);
      }
    }
    if (!bytes.Unlock()) return KV_PCSYS_MLOCK;
  }
  Block record(12);
  if (!record.ok()) return KV_PCSYS_MALLOC;
  {
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    PutWord(r.get(), 0, address);
    PutWord(r.get(), 4, static_cast<std::uint32_t>(function));
    PutWord(r.get(), 8, size ? block.handle() : 0);
    if (!r.Unlock()) return KV_PCSYS_MLOCK;
  }
  const std::int32_t result = SendRequest(context, address, 1, record.handle());
  // The NC's answer into the caller's first data word for the value queries.
  if (result >= 0 && data && (function == 6 || function == 16 || function == 260 || function == 262)) {
    Words(data)[0] = result;
    return 0;
  }
  return result;
}

}  // namespace
}  // namespace nclink

using namespace nclink;

extern "C" {

std::int32_t kvoIoctlEx(std::uint32_t context, std::uint32_t address, std::int32_t function, void* data,
                        std::uint32_t data_size) {
  Stamp("Ioctl", 'I');
  if (data && data_size < DataSize(function)) return KV_SYSFUNC_IOCTL_DATASIZE;
  if (!kvocfgCheckAddress(address, nullptr)) {
    if (function != kConnect) return KV_SYSFUNC_IOCTL_ADDR;
    if (!data) return KV_SYSFUNC_IOCTL_DATA;
    // The first-use step runs before the address is configured, so that it
    // does not register the new machine itself: the process takes one slot
    // of the device's entry, the one registered here.
    FirstUse();
    if (!kvocfgRegisterConnection(address, static_cast<const std::uint8_t*>(data))) return KV_SYSFUNC_IOCTL_DATA;
    return RegisterDeviceName(address, {}, DeviceName(data)) ? 0 : KV_SYSFUNC_IOCTL_DATA;
  }
  if (auto local = AnswerLocally(context, address, function, data)) return *local;
  std::string old_ip;
  if (function == kConnect) {
    if (!data) return KV_SYSFUNC_IOCTL_DATA;
    old_ip = IpText(address);
  }
  std::int32_t result = SendControl(context, address, function, data);
  if (result >= 0 && function == kConnect && kvocfgIsReachedByIp(address) == 1) {
    FirstUse();
    if (!RegisterDeviceName(address, old_ip, DeviceName(data))) result = KV_SYSFUNC_IOCTL_DATA;
    CacheSwitch(0, address, 0);
  }
  Stamp("Ioctl", 'O');
  return result;
}

std::int32_t kvoIoctl(std::uint32_t context, std::uint32_t address, std::int32_t function, void* data) {
  return kvoIoctlEx(context, address, function, data, kUnknownSize);
}

}  // extern "C"
