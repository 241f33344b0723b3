// A buffer larger than a pipe holds is written whole while a reader drains
// it; a closed reader is a failure with its errno, never a short success.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "platform/write_all.h"

namespace {

TEST(WriteAll, ABufferLargerThanThePipeArrivesWhole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data(1 << 20, 'w');
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof(chunk))) > 0;) received.append(chunk, static_cast<std::size_t>(n));
  });
  EXPECT_EQ(platform::WriteAll(fds[1], data.data(), data.size()), 0);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(received.size(), data.size());
}

TEST(WriteAll, AFailedWriteGivesItsErrno) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const auto old = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(platform::WriteAll(fds[1], "x", 1), EPIPE);
  std::signal(SIGPIPE, old);
  close(fds[1]);
  EXPECT_EQ(platform::WriteAll(-1, "x", 1), EBADF);
}

}  // namespace
