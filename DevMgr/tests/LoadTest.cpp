// DEVHUB32 loaded into a process where block 4 exists already.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "DevMgr/devhub32.h"
#include "tunemm/tunemm32.h"

namespace {

// Shows that the device library works on a block that was there before it was loaded. The test
// allocates the block as a device table, loads the library with dlopen, creates a device through
// it and then looks for that device in its own pointer.
TEST(DevhubLoad, AttachesToAnExistingBlock) {
  std::int32_t status = -1;
  auto* block = static_cast<_stDvTable*>(tmAllocBlock(kDvBlockNumber, sizeof(_stDvTable), &status));
  ASSERT_NE(block, nullptr);
  void* library = dlopen(KYR_DEVHUB_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Create = ATS_HANDLE (*)(const char*, const char*, std::int32_t*);
  using Atsif = void* (*)(ATS_HANDLE);
  auto create = reinterpret_cast<Create>(dlsym(library, "dvCreateVirtualDevice"));
  auto atsif = reinterpret_cast<Atsif>(dlsym(library, "dvGetAtsifData"));
  ASSERT_TRUE(create && atsif);
  std::int32_t error = -1;
  const ATS_HANDLE device = create("bench", "made after the block", &error);
  ASSERT_NE(device, 0u) << error;
  // Equal addresses prove sharing; a private copy could match in content only.
  EXPECT_EQ(atsif(device), block->astDevice[0].abAtsifData);
  EXPECT_STREQ(block->astDevice[0].szName, "bench");
}

}  // namespace
