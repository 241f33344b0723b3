// The engine memory manager's numbered blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tunemm/tunemm32.h"

// Checks the block manager through its C functions and through two probe libraries that reach
// block 4 without passing a pointer between them. The store lives as long as the process, so
// blocks and the sampling size made by one test are seen by the next. Block 3 must not exist and
// the sampling size must still be unset when their tests start; tmReleaseAll clears blocks but not
// that size.
extern "C" void* ProbeFirstMakeBlock(std::uint32_t size);
extern "C" void* ProbeSecondFindBlock();

namespace {

bool AllZero(const void* address, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(address);
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(BlockStore, OneBlockSeenFromTwoLibraries) {
  void* made = ProbeFirstMakeBlock(163304);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ProbeSecondFindBlock(), made);
  EXPECT_EQ(tmGetBlock(4), made);
  EXPECT_EQ(static_cast<unsigned char*>(ProbeSecondFindBlock())[0], 0x5A);
}

TEST(BlockStore, CreateAttachAndZeroed) {
  std::int32_t status = -1;
  EXPECT_EQ(tmGetBlock(3), nullptr);
  void* block = tmAllocBlock(3, 7152, &status);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(status, kTmStatusOk);
  EXPECT_TRUE(AllZero(block, 7152));
  std::memset(block, 0xFF, 7152);
  EXPECT_EQ(tmAllocBlock(3, 100, &status), block);  // attach with a smaller size
  EXPECT_EQ(status, kTmStatusOk);
  EXPECT_EQ(tmAllocBlock(3, 7153, &status), nullptr);  // larger than the block
  EXPECT_EQ(status, kTmStatusRefused);
  EXPECT_EQ(tmGetBlock(3), block);
}

TEST(BlockStore, ReleaseKeepsTheAddressAndZeroes) {
  std::int32_t status = -1;
  void* block = tmAllocBlock(2, 513168, &status);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 513168);
  tmReleaseAll();
  EXPECT_EQ(tmGetBlock(2), nullptr);
  EXPECT_EQ(tmAllocBlock(2, 513168, &status), block);
  EXPECT_TRUE(AllZero(block, 513168));
  // Here the size of the live block refuses the request; after the release below that size is 0,
  // and the number of bytes mapped at first refuses it instead.
  EXPECT_EQ(tmAllocBlock(2, 513169 + 4096, &status), nullptr);  // cannot grow past its address
  tmReleaseAll();
  EXPECT_EQ(tmAllocBlock(2, 513169 + 4096, &status), nullptr);
  EXPECT_EQ(status, kTmStatusRefused);
}

TEST(BlockStore, SamplingBufferNeedsItsSize) {
  std::int32_t status = -1;
  EXPECT_EQ(tmGetSmpBuffSize(), 0u);
  EXPECT_EQ(tmAllocBlock(0, kTmSmpBuffMin, &status), nullptr);
  EXPECT_EQ(status, kTmStatusRefused);
  EXPECT_EQ(tmSetSmpBuffSize(kTmSmpBuffMin - 1), 1);
  EXPECT_EQ(tmSetSmpBuffSize(kTmSmpBuffMax + 1), 1);
  EXPECT_EQ(tmSetSmpBuffSize(2 * kTmSmpBuffMin), 0);
  EXPECT_EQ(tmGetSmpBuffSize(), 2 * kTmSmpBuffMin);
  EXPECT_EQ(tmAllocBlock(0, kTmSmpBuffMin, &status), nullptr);  // not the size set
  void* buffer = tmAllocBlock(0, 2 * kTmSmpBuffMin, &status);
  ASSERT_NE(buffer, nullptr);
  // The size is compared with the bytes mapped for block 0, so only the same size is still
  // accepted, as the next line shows.
  EXPECT_EQ(tmSetSmpBuffSize(kTmSmpBuffMax), 1);  // fixed once the block exists
  EXPECT_EQ(tmSetSmpBuffSize(2 * kTmSmpBuffMin), 0);
}

struct RefusedCase {
  std::int32_t n;
  std::uint32_t size;
};
// Each case breaks one rule: a number below 0, a number beyond 4, size 0, and one byte over
// kTmBlockMax.
const RefusedCase kRefused[] = {{-1, 16}, {5, 16}, {1, 0}, {1, kTmBlockMax + 1}};

TEST(BlockStore, Refusals) {
  for (const auto& c : kRefused) {
    // Starts at -1, which is no status value, so a call that leaves it alone is noticed.
    std::int32_t status = -1;
    EXPECT_EQ(tmAllocBlock(c.n, c.size, &status), nullptr) << c.n << " " << c.size;
    EXPECT_EQ(status, kTmStatusRefused) << c.n << " " << c.size;
  }
  EXPECT_EQ(tmGetBlock(-1), nullptr);
  EXPECT_EQ(tmGetBlock(5), nullptr);
  EXPECT_NE(tmAllocBlock(1, 296, nullptr), nullptr);  // the status is optional
}

}  // namespace
