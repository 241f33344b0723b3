// NC data and program requests: kvoGetData, kvoSetData, kvoSelectExecPrg,
// kvoGetExecPrgCallStack and its wide form.

#include <cstring>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "kvo/small_components.h"
#include "modal_cache.h"
#include "nclink/nclink32.h"
#include "state.h"

namespace nclink {
namespace {

constexpr std::uint32_t kReqGetData = 513, kReqSetData = 514, kReqSelectProgram = 774, kReqCallStack = 802;
constexpr std::int32_t kArrayWriteType = 260;

std::int32_t UnpackResult(int rc, std::int32_t request_result) {
  if (rc == kUnpackOk) return request_result;
  return rc == kUnpackDoesNotFit ? KV_DATA_READ_DATASIZE : KV_PCSYS_CONVERT;
}

// One data request: the data block in read or write form, the 24-byte
// record, the answer unpacked for a read.
std::int32_t DataRequest(bool write, std::uint32_t context, std::uint32_t address, std::int32_t section,
                         std::int32_t subsection, std::uint32_t mask, void* data, std::int32_t type) {
  std::int32_t n = 0;
  if (kvowinAxisCount(mask, &n) < 0) return write ? KV_DATA_WRITE_AXIS : KV_DATA_READ_AXIS;
  const bool array = n >= 2;
  const std::size_t size = array ? ArraySize(type, data, static_cast<std::size_t>(n)) : PackedSize(type, data);
  if (size > 0xffffffffu) return KV_PCSYS_MALLOC;
  Block block(static_cast<std::uint32_t>(size));
  if (!block.ok()) return KV_PCSYS_MALLOC;
  {
    Locked bytes(block);
    if (!bytes.get()) return KV_PCSYS_MLOCK;
    bool packed = true;
    if (array) packed = PackArray(type, data, static_cast<std::size_t>(n), !write, bytes.get(), size);
    else if (write) packed = Pack(type, data, bytes.get(), size);
    else PackReadForm(type, data, bytes.get(), size);
    if (!packed) return KV_PCSYS_CONVERT;
    if (!bytes.Unlock()) return KV_PCSYS_MLOCK;
  }
  Block record(24);
  if (!record.ok()) return KV_PCSYS_MALLOC;
  {
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    const std::int32_t wire = write && array ? kArrayWriteType : WireType(type);
    const std::uint32_t words[] = {address, static_cast<std::uint32_t>(section), static_cast<std::uint32_t>(subsection),
                                   mask, static_cast<std::uint32_t>(wire), block.handle()};
    for (int i = 0; i < 6; ++i) PutWord(r.get(), 4 * i, words[i]);
    if (!r.Unlock()) return KV_PCSYS_MLOCK;
  }
  const std::int32_t result = SendRequest(context, address, write ? kReqSetData : kReqGetData, record.handle());
  if (write || result < 0) return result;
  Locked bytes(block);
  if (!bytes.get()) return KV_PCSYS_MLOCK;
  const int rc = array ? UnpackArray(type, bytes.get(), size, data, static_cast<std::size_t>(n))
                       : Unpack(type, bytes.get(), size, data);
  return UnpackResult(rc, result);
}

std::int32_t StampedRequest(bool write, std::uint32_t context, std::uint32_t address, std::int32_t section,
                            std::int32_t subsection, std::uint32_t mask, void* data, std::int32_t type) {
  const char* name = write ? "WriteDataSub" : "GetDataSub";
  Stamp(name, 'I');
  const std::int32_t rc = DataRequest(write, context, address, section, subsection, mask, data, type);
  Stamp(name, 'O');
  return rc;
}

}  // namespace

std::int32_t PlainRead(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                       std::uint32_t mask, void* data, std::int32_t type) {
  return StampedRequest(false, context, address, section, subsection, mask, data, type);
}

std::int32_t PlainWrite(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t mask, void* data, std::int32_t type) {
  return StampedRequest(true, context, address, section, subsection, mask, data, type);
}

namespace {

// A text into a block of exactly `length` bytes (at most length bytes
// copied, stopping after the end mark).
void CopyBounded(std::uint8_t* to, const char* from, std::int32_t length) {
  if (!from) return;
  const std::size_t n = strnlen(from, static_cast<std::size_t>(length));
  std::memcpy(to, from, n < static_cast<std::size_t>(length) ? n + 1 : n);
}

}  // namespace
}  // namespace nclink

using namespace nclink;

extern "C" {

std::int32_t kvoGetData(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t axis_mask, void* data, std::int32_t data_type) {
  Stamp("GetData", 'I');
  const std::int32_t index = kvocfgMachineIndex(address);
  if (index < 0) return KV_DATA_READ_ADDR;
  // The machine's read routine: the cached read when the cache is on for
  // it, else the plain read; the remote route always reads plainly. The
  // caches are built before the first read chooses.
  const bool routed = UsesRoute(address);
  if (!routed) FirstUse();
  const std::int32_t rc = !routed && CacheOn(index)
                              ? CachedRead(context, index, address, section, subsection, axis_mask, data, data_type)
                              : PlainRead(context, address, section, subsection, axis_mask, data, data_type);
  Stamp("GetData", 'O');
  return rc;
}

std::int32_t kvoSetData(std::uint32_t context, std::uint32_t address, std::int32_t section, std::int32_t subsection,
                        std::uint32_t axis_mask, void* data, std::int32_t data_type) {
  ThreadRecord();
  Stamp("kvoSetData", 'I');
  if (!kvocfgCheckAddress(address, nullptr)) return KV_DATA_WRITE_ADDR;
  const std::int32_t rc = PlainWrite(context, address, section, subsection, axis_mask, data, data_type);
  // A successful write empties the cached items of the section and
  // subsection; the last NC error stays that of the write itself.
  if (rc >= 0 && !UsesRoute(address)) {
    const std::int32_t index = kvocfgMachineIndex(address);
    std::int32_t kind = 0;
    std::uint32_t loader = 0;
    if (index >= 0 && kvocfgMachineKind(index, &kind, &loader) == 1 && kvomdldrKeepsModalData(loader) == 0)
      PurgeCache(index, section, subsection);
  }
  ErrorRecord* record = ThreadRecord();
  kvowinSetLastNcError(kvocfgOnNcComputer() == 1 && record ? record->last_error : LibraryRecord().last_error);
  Stamp("kvoSetData", 'O');
  return rc;
}

std::int32_t kvoSelectExecPrg(std::uint32_t context, std::uint32_t address, void* program, std::int32_t data_type,
                              std::int32_t sequence, std::int32_t block_number) {
  Stamp("SlctExcPrg", 'I');
  if (!kvocfgCheckAddress(address, nullptr)) return KV_OPE_SELECTPRG_ADDR;
  if (WireType(data_type) != 16 || !program) return KV_OPE_SELECTPRG_DATATYPE;
  const std::size_t size = PackedSize(data_type, program);
  Block name(static_cast<std::uint32_t>(size));
  if (!name.ok()) return KV_PCSYS_MALLOC;
  {
    Locked bytes(name);
    if (!bytes.get()) return KV_PCSYS_MLOCK;
    if (!Pack(data_type, program, bytes.get(), size)) return KV_PCSYS_CONVERT;
    if (!bytes.Unlock()) return KV_PCSYS_MLOCK;
  }
  Block record(20);
  if (!record.ok()) return KV_PCSYS_MALLOC;
  {
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    const std::uint32_t words[] = {address, 16, name.handle(), static_cast<std::uint32_t>(sequence),
                                   static_cast<std::uint32_t>(block_number)};
    for (int i = 0; i < 5; ++i) PutWord(r.get(), 4 * i, words[i]);
    if (!r.Unlock()) return KV_PCSYS_MLOCK;
  }
  const std::int32_t rc = SendRequest(context, address, kReqSelectProgram, record.handle());
  Stamp("SlctExcPrg", 'O');
  return rc;
}

std::int32_t kvoGetExecPrgCallStack(std::uint32_t context, std::uint32_t address, std::uint32_t argument,
                                    char* buffer, std::int32_t length) {
  Stamp("GetPrgStak", 'I');
  if (!kvocfgCheckAddress(address, nullptr)) return KV_OPE_PRGSTACK_ADDR;
  if (length <= 0 || !buffer) return KV_PCSYS_MALLOC;
  Block text(static_cast<std::uint32_t>(length));
  if (!text.ok()) return KV_PCSYS_MALLOC;
  {
    Locked bytes(text);
    if (!bytes.get()) return KV_PCSYS_MLOCK;
    CopyBounded(bytes.get(), buffer, length);
    if (!bytes.Unlock()) return KV_PCSYS_MLOCK;
  }
  Block record(16);
  if (!record.ok()) return KV_PCSYS_MALLOC;
  {
    Locked r(record);
    if (!r.get()) return KV_PCSYS_MLOCK;
    const std::uint32_t words[] = {address, argument, text.handle(), static_cast<std::uint32_t>(length)};
    for (int i = 0; i < 4; ++i) PutWord(r.get(), 4 * i, words[i]);
    if (!r.Unlock()) return KV_PCSYS_MLOCK;
  }
  const std::int32_t rc = SendRequest(context, address, kReqCallStack, record.handle());
  if (rc >= 0) {
    Locked bytes(text);
    if (!bytes.get()) return KV_PCSYS_MLOCK;
    std::memcpy(buffer, bytes.get(), static_cast<std::size_t>(length));
    buffer[length - 1] = '\0';
  }
  Stamp("GetPrgStak", 'O');
  return rc;
}

std::int32_t kvoGetExecPrgCallStackW(std::uint32_t context, std::uint32_t address, std::uint32_t argument,
                                     char16_t* buffer, std::int32_t length) {
  if (length <= 0 || !buffer) return KV_PCSYS_MALLOC;
  Block text(static_cast<std::uint32_t>(length));
  if (!text.ok()) return KV_PCSYS_MALLOC;
  Locked bytes(text);
  if (!bytes.get()) return KV_PCSYS_MLOCK;
  auto* narrow = reinterpret_cast<char*>(bytes.get());
  const std::int32_t rc = kvoGetExecPrgCallStack(context, address, argument, narrow, length);
  if (rc < 0) return rc;
  const int converted = kvowinMultiByteToWide(narrow, buffer, length / 2);
  if (converted == 1) return KV_PCSYS_CONVERT;
  if (converted == 3) return KV_OPE_PRGSTACK_SIZE;
  return rc;
}

}  // extern "C"
