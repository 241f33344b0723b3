/*
 * Runs the ncModal stub against a RecordingServant behind a TestAdapter, so parameters and results
 * cross a real connection. The servant keeps a line of text for the calls it serves, and the tests
 * compare those lines with what was passed in. A two-way call has been recorded by the time it
 * returns, while oneway calls must be awaited with WaitForCalls before the list is read.
 */
#include <gtest/gtest.h>

#include <thread>

#include "modalorb/client.h"
#include "modalorb/ncmodal.h"
#include "orb_test_peer.h"

namespace {

class NcModal : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without an adapter.
  void SetUp() override { ASSERT_TRUE(adapter_.ok()); }
  void TearDown() override { modalorb::CloseClientConnections(); }
  // A new fixture is built for each test, so the list of calls starts empty.
  orbtest::TestAdapter adapter_;
};

std::string UserError(Environment& env) {
  auto* e = dynamic_cast<ncModalException*>(env.exception());
  return e ? std::to_string(e->errorNo) : (env.failed() ? env.exception()->_rep_id() : "none");
}

// Oneway calls are recorded by the servant once they have been served.
bool WaitForCalls(RecordingServant& servant, std::size_t n) {
  // Polls for at most about 2 seconds, 200 rounds of 10 ms.
  for (int i = 0; i < 200 && servant.calls().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return servant.calls().size() >= n;
}

}  // namespace

TEST_F(NcModal, TwoWayResultsAndUserExceptions) {
  ncModal stub(adapter_.reference());
  Environment env;
  std::int32_t count_set = 0, area = 0;
  EXPECT_EQ(stub.modalGetConfig(600, 0, 2, count_set, area, env), 0);
  EXPECT_FALSE(env.failed());
  EXPECT_EQ(count_set, 564);
  EXPECT_EQ(area, 40960);

  // 0x10005 is 65541 in the recorded line, which shows that the value is not cut to 16 bits.
  ModalRegistItemSeq items = {{0x10005, 2, 16, 4, 7, 8}};
  EXPECT_EQ(stub.modalFirstRegist1(3, 564, 100, 1, items, {1, 2, 3, 4}, env), 0);
  EXPECT_EQ(UserError(env), "none");
  // The return value stays 0 even when the call is refused, so the error is visible only in env.
  EXPECT_EQ(stub.modalFirstRegist1(3, 565, 100, 1, items, {}, env), 0);
  EXPECT_EQ(UserError(env), "1");
  // Without clearing, the next check could see this exception again.
  env.clear();
  EXPECT_EQ(stub.pcShutdown(1, env), 0);
  EXPECT_EQ(UserError(env), "10");
  env.clear();
  stub.modalFirstRegist("any name", 1, 1, 1, {}, {}, env);
  auto calls = adapter_.servant().calls();
  // The named form leaves two lines, its own and one of modalFirstRegist1 with 0 as first value,
  // hence the look at the last two.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "modalFirstRegist any name");
  EXPECT_TRUE(calls.back().starts_with("modalFirstRegist1 0 1 1 1  ")) << calls.back();
  EXPECT_EQ(calls[1], "modalFirstRegist1 3 564 100 1 65541:2:16:4:7:8 01020304 127.0.0.1");
}

TEST_F(NcModal, OnewayOperationsCarryEveryParameter) {
  ncModal stub(adapter_.reference());
  Environment env;
  stub.modalNormalRegist1(4, {{1, 2, 3, 4, 5, 6}}, {0xAB}, env);
  stub.modalBulkSend1(5, "text", {{7, 8}, {9, 10}}, {1, 2}, env);
  stub.modalBulkSend2(6, "t2", {{11, 65535, -2, 16, 8, 4, 3, 2}}, {9, 8, 7, 6}, env);
  stub.modalAreaFree1(7, {1, -1, 563}, env);
  stub.modalNormalRegist("n", {}, {}, env);
  stub.modalBulkSend("b", "x", {}, {}, env);
  stub.modalAreaFree("f", {}, env);
  EXPECT_FALSE(env.failed());
  // The four numbered calls leave one line each and the three named ones two each, which makes
  // ten.
  ASSERT_TRUE(WaitForCalls(adapter_.servant(), 10));
  auto calls = adapter_.servant().calls();
  // Sorting makes the comparison independent of the order in which the oneway calls were served.
  std::sort(calls.begin(), calls.end());
  const std::vector<std::string> want = {
      "modalAreaFree f",
      "modalAreaFree1 0  127.0.0.1",
      "modalAreaFree1 7 1,-1,563 127.0.0.1",
      "modalBulkSend b",
      "modalBulkSend1 0 x   127.0.0.1",
      "modalBulkSend1 5 text 7:8,9:10 0102 127.0.0.1",
      "modalBulkSend2 6 t2 11:65535:-2:16:8:4:3:2 09080706 127.0.0.1",
      "modalNormalRegist n",
      "modalNormalRegist1 0   127.0.0.1",
      "modalNormalRegist1 4 1:2:3:4:5:6 ab 127.0.0.1",
  };
  EXPECT_EQ(calls, want);
}

TEST_F(NcModal, SeveralThreadsCallAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 6; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      ncModal stub(adapter_.reference());
      for (int i = 0; i < 50; ++i) {
        Environment env;
        std::int32_t count_set = 0, area = 0;
        // The counts run from 0 to 549 without a repeat and stay under the cap of 564, so an
        // answer delivered to the wrong thread would not match.
        stub.modalGetConfig(t * 100 + i, 0, 0, count_set, area, env);
        if (!env.failed() && count_set == std::min(t * 100 + i, 564)) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 300);
}
