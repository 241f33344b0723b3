// A library that makes block 4 and writes into it, as DEVHUB32 does at load.
#include "tunemm/tunemm32.h"

extern "C" void* ProbeFirstMakeBlock(std::uint32_t size) {
  std::int32_t status = -1;
  auto* block = static_cast<unsigned char*>(tmAllocBlock(4, size, &status));
  if (block != nullptr) block[0] = 0x5A;
  return status == 0 ? block : nullptr;
}
