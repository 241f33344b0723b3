// Exclusive open: a second open of the same file, in this process or in
// another, is a sharing violation until the first is closed.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::storage;
using namespace storagetest;

TEST(Sharing, SecondOpenInThisProcess) {
  kyrtest::TempDir dir;
  const auto path = dir / "shared.kyr";
  std::shared_ptr<Storage> first;
  ASSERT_EQ(StgCreateDocfile(path, kCreate, &first), S_OK);
  std::shared_ptr<Storage> second;
  EXPECT_EQ(StgOpenStorage(path, kRw, &second), STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &second), STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgCreateDocfile(path, kCreate, &second), STG_E_SHAREVIOLATION) << "nor replaced while open";
  std::filesystem::create_hard_link(path, dir / "link.kyr");
  EXPECT_EQ(StgOpenStorage(dir / "link.kyr", kRw, &second), STG_E_SHAREVIOLATION) << "the same file by another name";
  first.reset();
  EXPECT_EQ(StgOpenStorage(path, kRw, &second), S_OK);
}

TEST(Sharing, ReadersShareButExcludeWriters) {
  kyrtest::TempDir dir;
  const auto path = dir / "readers.kyr";
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgCreateDocfile(path, kCreate, &root), S_OK);
  root.reset();
  // Shared readers take a shared lock; the in-process table still allows one open per file.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::shared_ptr<Storage> reader;
    if (StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &reader) != S_OK) ::_exit(1);
    ::sleep(30);
    ::_exit(0);
  }
  std::shared_ptr<Storage> other;
  HRESULT hr = S_OK;
  for (int i = 0; i < 500; ++i) {  // until the child holds its lock
    hr = StgOpenStorage(path, kRw, &other);
    if (hr != S_OK) break;
    other.reset();
    ::usleep(10000);
  }
  EXPECT_EQ(hr, STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &other), S_OK);
  other.reset();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(StgOpenStorage(path, kRw, &other), S_OK) << "the lock ends with its process";
}
