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
  // Creating over an open file is refused like opening it, even though kCreate may otherwise
  // replace an existing file, as FileErrors in the storage tree tests shows.
  EXPECT_EQ(StgCreateDocfile(path, kCreate, &second), STG_E_SHAREVIOLATION) << "nor replaced while open";
  // A hard link is a second name for the same file, so comparing paths would not notice this
  // conflict.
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
  // Released before the fork, so that the child neither inherits an open file nor meets a sharing
  // violation from it.
  root.reset();
  // Another process reads with a shared lock and says so through a pipe.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::shared_ptr<Storage> reader;
    char opened = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &reader) == S_OK ? '1' : '0';
    // _exit ends the child without unwinding its copies of the parent's objects, dir among them.
    // Until then the sleep keeps reader open.
    if (::write(ready[1], &opened, 1) != 1) ::_exit(1);
    ::sleep(30);
    ::_exit(0);
  }
  ::close(ready[1]);
  char opened = 0;
  // Blocks until the child has tried its open. The parent's write end is closed by now, so a child
  // that dies early gives 0 here, not a hang.
  ASSERT_EQ(::read(ready[0], &opened, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(opened, '1');
  std::shared_ptr<Storage> other;
  EXPECT_EQ(StgOpenStorage(path, kRw, &other), STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &other), S_OK) << "readers share";
  other.reset();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructors, so it is the system that drops the lock; waitpid makes sure the
  // child is gone before this open.
  EXPECT_EQ(StgOpenStorage(path, kRw, &other), S_OK) << "the lock ends with its process";
}
