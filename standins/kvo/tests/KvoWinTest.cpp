/*
 * Exercises the kvowin functions: memory blocks, shared memory, mutexes, thread-local slots, text
 * conversion, axis masks and ini integers. Success is not reported in one uniform way, so each
 * check must follow its own function: waiting on a mutex and converting text give 0 on success,
 * while releasing a mutex and setting a slot give non-zero. The tests share no state, and named
 * objects get a name from UniqueName.
 */
#include "kvo/kvowin.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "testsupport/test_support.h"

namespace {

TEST(KvoWinBlocks, HandlesLockCopyAndFree) {
  const std::uint32_t a = kvowinAllocBlock(16);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(kvowinBlockSize(a), 16u);
  auto* p = static_cast<std::uint8_t*>(kvowinLockBlock(a));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << "a new block is zero-filled";
  kvowinCopy("abcdef", p, 6);
  kvowinZero(p + 2, 2);
  // Compared with memcmp because the zeroed bytes 2 and 3 would end a string comparison after
  // "ab".
  EXPECT_EQ(std::memcmp(p, "ab\0\0ef", 6), 0);
  EXPECT_NE(kvowinUnlockBlock(a), 0);
  EXPECT_EQ(kvowinUnlockBlock(a), 0) << "unlock without a lock fails";
  kvowinFreeBlock(a);
  EXPECT_EQ(kvowinLockBlock(a), nullptr);
  // The slot is reused, but the old handle never names the new block.
  const std::uint32_t b = kvowinAllocBlock(4);
  EXPECT_NE(b, a);
  EXPECT_EQ(kvowinLockBlock(a), nullptr);
  EXPECT_EQ(kvowinAllocBlock(0xffffffffu), 0u) << "a huge block is refused";
  EXPECT_EQ(kvowinLockBlock(0), nullptr);
  kvowinFreeBlock(b);
}

TEST(KvoWinSharedMemory, ExistedFlagAndSize) {
  const std::string name = kyrtest::UniqueName("kvowin-map");
  std::uint32_t flags = 7;
  void* first = kvowinOpenSharedMemory(name.c_str(), 100, 0, &flags);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(flags & kKvoSharedMemoryExisted, 0u);
  void* second = kvowinOpenSharedMemory(name.c_str(), 100, 0, &flags);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(flags & kKvoSharedMemoryExisted, kKvoSharedMemoryExisted);
  // A write through one view must show in the other, which proves that both map the same memory.
  static_cast<char*>(first)[5] = 'x';
  EXPECT_EQ(static_cast<char*>(second)[5], 'x');
  std::uint32_t size = 0;
  EXPECT_EQ(kvowinViewSize(second, &size), 1);
  // At least 100 and not exactly 100, since a mapping may be rounded up to whole pages.
  EXPECT_GE(size, 100u);
  kvowinReleaseSharedMemory(first);
  kvowinReleaseSharedMemory(second);
  EXPECT_EQ(kvowinViewSize(second, &size), 0);
}

TEST(KvoWinMutex, RecursiveAndAbandonedCountsAsAcquired) {
  const std::string name = kyrtest::UniqueName("kvowin-mutex");
  const std::int32_t m = kvowinCreateMutex(name.c_str(), 0);
  ASSERT_NE(m, -1);
  EXPECT_EQ(kvowinWaitMutex(m, -1), 0);
  EXPECT_EQ(kvowinWaitMutex(m, 0), 0) << "recursive";
  // Two waits need two releases; the third fails because the count is back at zero.
  EXPECT_NE(kvowinReleaseMutex(m), 0);
  EXPECT_NE(kvowinReleaseMutex(m), 0);
  EXPECT_EQ(kvowinReleaseMutex(m), 0) << "not owned any more";

  // A child takes the mutex and dies holding it.
  const pid_t child = fork();
  if (child == 0) {
    const std::int32_t c = kvowinCreateMutex(name.c_str(), 0);
    // _exit runs no destructors or exit handlers, so nothing releases the mutex before the process
    // ends. Status 0 tells the parent that the child really owned it.
    _exit(c != -1 && kvowinWaitMutex(c, -1) == 0 ? 0 : 1);
  }
  int status = 0;
  // The parent must wait for the child's end first; until then the mutex is held, not abandoned.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(kvowinWaitMutex(m, 1000), 0) << "an abandoned mutex is owned by the next waiter";
  EXPECT_NE(kvowinReleaseMutex(m), 0);
  kvowinCloseMutex(m);
  EXPECT_EQ(kvowinWaitMutex(m, 0), -1) << "a closed handle";

  const std::int32_t unnamed = kvowinCreateMutex(nullptr, 0);
  ASSERT_NE(unnamed, -1);
  EXPECT_EQ(kvowinWaitMutex(unnamed, 0), 0);
  EXPECT_NE(kvowinReleaseMutex(unnamed), 0);
  kvowinCloseMutex(unnamed);
}

TEST(KvoWinThreadLocal, SlotAndLastErrorPerThread) {
  const std::int32_t slot = kvowinTlsAlloc();
  ASSERT_NE(slot, -1);
  int mine = 1, theirs = 2;
  EXPECT_NE(kvowinTlsSet(slot, &mine), 0);
  kvowinSetLastNcError(0x80040196u);
  // The new thread sees the same slot number but starts with a null value and error 0. What it
  // stores must leave the first thread's values alone, which is checked after the join.
  std::thread other([&] {
    EXPECT_EQ(kvowinTlsGet(slot), nullptr);
    EXPECT_NE(kvowinTlsSet(slot, &theirs), 0);
    EXPECT_EQ(kvowinTlsGet(slot), &theirs);
    EXPECT_EQ(kvowinGetLastNcError(), 0u);
  });
  other.join();
  EXPECT_EQ(kvowinTlsGet(slot), &mine);
  EXPECT_EQ(kvowinGetLastNcError(), 0x80040196u);
  kvowinTlsFree(slot);
  // A freed slot refuses new values.
  EXPECT_EQ(kvowinTlsSet(slot, &mine), 0);
}

TEST(KvoWinText, ConversionResults) {
  char16_t wide[8];
  // The text is three bytes in UTF-8 but two UTF-16 units, so three units with the end mark just
  // fit, and two do not.
  EXPECT_EQ(kvowinMultiByteToWide("M\xc3\xbc", wide, 3), 0);
  EXPECT_EQ(wide[1], u'\u00fc');
  EXPECT_EQ(kvowinMultiByteToWide("M\xc3\xbc", wide, 2), 3) << "no room for the end mark";
  EXPECT_EQ(kvowinMultiByteToWide("\xff", wide, 8), 1) << "not UTF-8";
  EXPECT_EQ(kvowinWideNeeded("M\xc3\xbc"), 3);
  // Three bytes and the end mark, which is why a buffer of 4 works below and one of 3 fails.
  EXPECT_EQ(kvowinMultiByteNeeded(u"M\u00fc"), 4);
  char narrow[8];
  EXPECT_EQ(kvowinWideToMultiByte(u"M\u00fc", narrow, 4), 0);
  EXPECT_STREQ(narrow, "M\xc3\xbc");
  EXPECT_NE(kvowinWideToMultiByte(u"M\u00fc", narrow, 3), 0);
}

TEST(KvoWinAxes, MaskCount) {
  // Preset to a value no count can have, so the check for 0 proves that an empty mask still writes
  // the result.
  std::int32_t n = -5;
  EXPECT_EQ(kvowinAxisCount(0, &n), 0);
  EXPECT_EQ(n, 0);
  // Bits 0, 1 and 3 are set, which makes three axes.
  EXPECT_EQ(kvowinAxisCount(0b1011, &n), 3);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(kvowinAxisCount(1u << 16, &n), -1) << "beyond the axes of a system";
}

TEST(KvoWinIni, IntegersFromFile) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "a.ini", "[System]\nRemoteCacheCount=12\nBad=x\n");
  const std::string file = (dir / "a.ini").string();
  EXPECT_EQ(kvowinGetIniInt("System", "RemoteCacheCount", 5, file.c_str()), 12);
  EXPECT_EQ(kvowinGetIniInt("System", "Missing", 5, file.c_str()), 5);
  // The default 5 stands in only for a missing key; a value that is present but not a number gives
  // 0.
  EXPECT_EQ(kvowinGetIniInt("System", "Bad", 5, file.c_str()), 0);
}

}  // namespace
