// The numbered blocks of the engine memory manager. Each block is an
// anonymous mapping made on first use and never unmapped, so its address is
// the same for the life of the process; a release gives the pages back to the
// system (MADV_DONTNEED), which also makes them read zero again.
#include <sys/mman.h>

#include <mutex>

#include "tunemm/tunemm32.h"

namespace {

struct Block {
  void* address = nullptr;
  std::uint32_t reserved = 0;  // bytes mapped
  std::uint32_t size = 0;      // bytes handed out; 0 while the block does not exist
};

struct Store {
  std::mutex mutex;
  Block blocks[kTmBlockCount];
  std::uint32_t smp_size = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

bool ValidNumber(std::int32_t n) { return n >= 0 && n < kTmBlockCount; }

// Sets the status and returns the address (null when refused).
void* Answer(std::int32_t* status, std::int32_t code, void* address = nullptr) {
  if (status != nullptr) *status = code;
  return address;
}

// Makes the mapping of a block that never had one.
bool Reserve(Block& block, std::uint32_t size) {
  void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return false;
  block.address = address;
  block.reserved = size;
  return true;
}

}  // namespace

extern "C" void tmReleaseAll() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  for (Block& block : store.blocks) {
    if (block.address != nullptr) madvise(block.address, block.reserved, MADV_DONTNEED);
    block.size = 0;
  }
}

extern "C" void* tmAllocBlock(std::int32_t n, std::uint32_t size, std::int32_t* status) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!ValidNumber(n) || size == 0) return Answer(status, kTmStatusRefused);
  // Block 0 has the size set for it and no other.
  if (n == 0 && (store.smp_size == 0 || size != store.smp_size)) return Answer(status, kTmStatusRefused);
  if (n != 0 && size > kTmBlockMax) return Answer(status, kTmStatusRefused);
  Block& block = store.blocks[n];
  if (block.size != 0) {
    if (size > block.size) return Answer(status, kTmStatusRefused);
    return Answer(status, kTmStatusOk, block.address);
  }
  if (block.address == nullptr && !Reserve(block, size)) return Answer(status, kTmStatusNoMemory);
  // A released block comes back at its address, so it cannot grow beyond it.
  if (size > block.reserved) return Answer(status, kTmStatusRefused);
  block.size = size;
  return Answer(status, kTmStatusOk, block.address);
}

extern "C" void* tmGetBlock(std::int32_t n) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!ValidNumber(n) || store.blocks[n].size == 0) return nullptr;
  return store.blocks[n].address;
}

extern "C" std::int32_t tmSetSmpBuffSize(std::uint32_t size) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (size < kTmSmpBuffMin || size > kTmSmpBuffMax) return 1;
  // Block 0 keeps the address it was made at; its size cannot change after.
  if (store.blocks[0].address != nullptr && size != store.blocks[0].reserved) return 1;
  store.smp_size = size;
  return 0;
}

extern "C" std::uint32_t tmGetSmpBuffSize() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.smp_size;
}
