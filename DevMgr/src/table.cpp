// Block 4 of the engine memory manager and the handle tokens of its records.
#include "table.h"

#include <atomic>
#include <cstring>

#include "tunemm/tunemm32.h"

namespace devhub {

namespace {

std::int32_t g_load_status = 0;
// Process memory, not block 4: a released block comes back zeroed, and a
// count that started again could meet a value a caller still holds.
std::atomic<std::uint64_t> g_generation{1};

_stDvTable* AttachOrCreate(std::int32_t* status) {
  *status = kTmStatusOk;
  // An existing block 4 (made by an earlier load in this process) is
  // attached to: the table in it is the one the other engine libraries see.
  if (void* block = tmGetBlock(kDvBlockNumber)) return static_cast<_stDvTable*>(block);
  // A table made afresh (also after a release of all blocks) holds none of
  // the records handles named before.
  AdvanceGeneration();
  return static_cast<_stDvTable*>(tmAllocBlock(kDvBlockNumber, sizeof(_stDvTable), status));
}

__attribute__((constructor)) void AttachAtLoad() {
  std::int32_t status = 0;
  if (AttachOrCreate(&status) == nullptr)
    g_load_status = status == kTmStatusRefused ? kDvErrLoadRefused : kDvErrLoadFailed;
}

template <typename Record>
Record* Match(Record* records, int count, std::uint32_t kind, ATS_HANDLE token) {
  if (token == 0 || TokenKind(token) != kind) return nullptr;
  const int slot = TokenSlot(token);
  if (slot >= count) return nullptr;
  Record* record = &records[slot];
  return record->dwTag == token ? record : nullptr;
}

}  // namespace

std::int32_t LoadStatus() { return g_load_status; }

void AdvanceGeneration() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

_stDvTable* Table() {
  // Looked up at every call: the engine control library may release all
  // blocks, and a later call then gets block 4 back, empty.
  std::int32_t status = 0;
  return AttachOrCreate(&status);
}

_stDvTable* ExistingTable() { return static_cast<_stDvTable*>(tmGetBlock(kDvBlockNumber)); }

_stDvDevice* DeviceOf(ATS_HANDLE token) {
  _stDvTable* table = Table();
  return table ? Match(table->astDevice, kDvMaxDevices, kDvKindDevice, token) : nullptr;
}

_stDvFile* FileOf(ATS_HANDLE token) {
  _stDvTable* table = Table();
  return table ? Match(table->astFile, kDvMaxFiles, kDvKindFile, token) : nullptr;
}

_stDvMirror* MirrorOf(ATS_HANDLE token) {
  _stDvTable* table = Table();
  return table ? Match(table->astMirror, kDvMaxMirrors, kDvKindMirror, token) : nullptr;
}

_stDvDevice* ResolveDevice(ATS_HANDLE token) {
  if (TokenKind(token) == kDvKindMirror) {
    const _stDvMirror* mirror = MirrorOf(token);
    if (mirror == nullptr) return nullptr;
    token = mirror->dwFile;
  }
  if (TokenKind(token) == kDvKindFile) {
    const _stDvFile* file = FileOf(token);
    if (file == nullptr) return nullptr;
    token = file->dwDevice;
  }
  return DeviceOf(token);
}

}  // namespace devhub

extern "C" std::uint64_t dvGetConnectionGeneration() { return devhub::g_generation.load(std::memory_order_acquire); }
