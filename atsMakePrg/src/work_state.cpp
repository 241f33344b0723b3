/*
 * Zeroes the work record at the head of a handle's plug-in block and sets its starting values.
 */
#include "work_state.h"

#include <cstring>

#include "DevMgr/devhub32.h"

namespace tunemp {

// The record overlays the block, so it must not outgrow it.
static_assert(sizeof(_stAtmpWork) <= kDvPluginDataSize);

_stAtmpWork* ClearedWork(ATS_HANDLE file) {
  void* block = dvGetPluginData(file);
  if (block == nullptr) return nullptr;
  std::memset(block, 0, sizeof(_stAtmpWork));
  auto* work = static_cast<_stAtmpWork*>(block);
  work->nBlockBase = 1;
  work->nNextLine = 0;
  return work;
}

}  // namespace tunemp
