// Our adapter and stub against omniORB (the peer built from the same IDL):
// omniORB's client calls our servant, our stub calls omniORB's servant.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "modalorb/client.h"
#include "modalorb/ncmodal.h"
#include "orb_test_peer.h"

namespace {

#ifdef KYR_OMNI_PEER
// Path of the peer program, fixed when the tests are compiled. Without it the pointer is null and
// REQUIRE_OMNIORB ends the test early.
const char* kPeer = KYR_OMNI_PEER;
#else
const char* kPeer = nullptr;
#endif

// A macro and not a function, because GTEST_FAIL and GTEST_SKIP return from the function they
// stand in, which has to be the test body. MissingPackage sets `required`, and that decides
// whether a missing peer fails the test or only skips it.
#define REQUIRE_OMNIORB()                                                                   \
  do {                                                                                      \
    if (!kPeer) {                                                                           \
      bool required = false;                                                                \
      std::string why = kyrtest::MissingPackage("omniidl and omniORB", "libomniorb4-dev", &required); \
      if (required) GTEST_FAIL() << why;                                                    \
      GTEST_SKIP() << why;                                                                  \
    }                                                                                       \
  } while (0)

// Returns what follows the name and one space, so the line "ior IOR:01" gives "IOR:01" for the
// name "ior". A line that starts otherwise gives an empty string, which the tests catch as a
// missing reference.
std::string Field(const std::string& line, const std::string& name) {
  return line.starts_with(name + " ") ? line.substr(name.size() + 1) : std::string();
}

class OmniServer {
 public:
  // The peer is expected to print its "ior" line first and its "forward" line second. The lines
  // are read in that order, so keep it in step with the peer: swapped lines would leave both
  // strings empty.
  explicit OmniServer(const std::string& giop) {
    std::uint16_t port = orbtest::FreePort();
    process_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        kPeer, "serve", "-ORBendPoint", "giop:tcp:127.0.0.1:" + std::to_string(port), "-ORBmaxGIOPVersion", giop});
    ior = Field(process_->Line(), "ior");
    forward = Field(process_->Line(), "forward");
  }
  std::string ior, forward;

 private:
  std::unique_ptr<kyrtest::LineProcess> process_;
};

class OmniOrb : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so a test that stops halfway does not leave its client
  // connections to the next one.
  void TearDown() override { modalorb::CloseClientConnections(); }
};

}  // namespace

TEST_F(OmniOrb, ItsClientCallsEveryOperationOfOurAdapter) {
  REQUIRE_OMNIORB();
  // Each setting gets a fresh adapter, so the recorded calls of the first round cannot satisfy the
  // checks of the second.
  for (const char* verify : {"1", "0"}) {
    orbtest::TestAdapter adapter;
    ASSERT_TRUE(adapter.ok());
    Environment env;
    std::string ior = modalorb::object_to_string(*adapter.reference(), env);
    // The escapes decode to the key bytes 7, 0, 0, 0. The adapter has no object under that key,
    // and the peer must report OBJECT_NOT_EXIST for it.
    std::string missing = "corbaloc:iiop:1.0@127.0.0.1:" + std::to_string(adapter.port()) + "/%07%00%00%00";
    auto r = kyrtest::RunProcess({kPeer, "call", ior, missing, "-ORBverifyObjectExistsAndType", verify});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    for (const char* line : {"modalFirstRegist 0\n", "modalFirstRegist1 0\n", "modalGetConfig 0 564 40960\n",
                             "ncModalException 1\n", "ncModalException 10\n", "dii BAD_OPERATION\n",
                             "missing OBJECT_NOT_EXIST\n"})
      EXPECT_NE(r.output.find(line), std::string::npos) << verify << " " << line << r.output;
    // The oneway calls arrive too, each with all its parameters.
    for (int i = 0; i < 200 && adapter.servant().calls().size() < 19; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after 200 turns of 10 ms, about 2 s, without failing by itself. A
    // call still missing by then shows up in the checks below, which search this local copy of the
    // list.
    auto calls = adapter.servant().calls();
    auto has = [&calls](const std::string& line) { return std::find(calls.begin(), calls.end(), line) != calls.end(); };
    EXPECT_TRUE(has("modalFirstRegist1 5 6 7 8 65541:2:16:4:7:8 abcd 127.0.0.1")) << verify;
    EXPECT_TRUE(has("modalNormalRegist1 9 65541:2:16:4:7:8 abcd 127.0.0.1")) << verify;
    EXPECT_TRUE(has("modalBulkSend1 10 text1 7:8 abcd 127.0.0.1")) << verify;
    EXPECT_TRUE(has("modalBulkSend2 11 text2 11:65535:-2:16:8:2:3:4 abcd 127.0.0.1")) << verify;
    EXPECT_TRUE(has("modalAreaFree1 12 1,563 127.0.0.1")) << verify;
    EXPECT_TRUE(has("modalBulkSend b")) << verify;
    EXPECT_TRUE(has("modalAreaFree f")) << verify;
    EXPECT_TRUE(has("modalNormalRegist n")) << verify;
  }
}

TEST_F(OmniOrb, OurStubCallsItsServantByIiop12And10References) {
  REQUIRE_OMNIORB();
  for (const char* giop : {"1.2", "1.0"}) {
    OmniServer server(giop);
    ASSERT_FALSE(server.ior.empty()) << giop;
    Environment env;
    auto ref = modalorb::string_to_object(server.ior, env);
    ASSERT_TRUE(ref && ref->profile) << giop;
    // The third character of the version text is its minor number: "1.2" gives 2 and "1.0" gives
    // 0. This proves that the server really wrote a reference of the version asked for.
    EXPECT_EQ(ref->profile->minor(), giop[2] - '0');
    ncModal stub(ref);
    std::int32_t count_set = 0, area = 0;
    EXPECT_EQ(stub.modalGetConfig(10, 0, 2, count_set, area, env), 0);
    EXPECT_FALSE(env.failed()) << giop << " " << (env.failed() ? env.exception()->_rep_id() : "");
    // The servant hands the first argument back through count_set, which later checks use to tell
    // one answer from another.
    EXPECT_EQ(count_set, 10);
    EXPECT_EQ(area, 40960);
    EXPECT_EQ(stub.modalFirstRegist1(5, 1, 0, 0, {{1, 2, 3, 4, 5, 6}}, {1, 2, 3}, env), 3105);
    EXPECT_EQ(stub.pcShutdown(1, env), 0);
    // The cast tells the declared user exception from a system exception, for which it would give
    // null.
    auto* user = dynamic_cast<ncModalException*>(env.exception());
    ASSERT_NE(user, nullptr) << giop;
    EXPECT_EQ(user->errorNo, 10);
    // The exception stays in the environment until it is cleared. Without this the EXPECT_FALSE
    // checks that follow would still see it.
    env.clear();
    stub.modalAreaFree1(1, {1, 2}, env);
    EXPECT_FALSE(env.failed());

    // A location forward is followed to the servant.
    auto forwarded = modalorb::string_to_object(server.forward, env);
    ASSERT_TRUE(forwarded);
    ncModal via(forwarded);
    // Still 10 from the earlier call; reset so that the 20 expected below can only come from the
    // forwarded one.
    count_set = 0;
    via.modalGetConfig(20, 0, 0, count_set, area, env);
    EXPECT_FALSE(env.failed()) << giop << " " << (env.failed() ? env.exception()->_rep_id() : "");
    EXPECT_EQ(count_set, 20);
    EXPECT_TRUE(forwarded->forward().has_value());

    // A servant that takes 3 s against a reply time-out of 1,000 ms.
    Environment slow;
    // The time-out belongs to this environment alone, so the calls made with `env` keep theirs.
    slow.reply_timeout_ms = 1000;
    auto begin = std::chrono::steady_clock::now();
    stub.modalGetConfig(3000, 0, 0, count_set, area, slow);
    auto* e = slow.system_exception();
    ASSERT_NE(e, nullptr) << giop;
    EXPECT_STREQ(e->_rep_id(), CORBA::COMM_FAILURE::kRepId);
    EXPECT_EQ(e->minor(), -3834);
    // 2,500 ms lies between the 1,000 ms time-out and the 3,000 ms the servant takes, so passing
    // shows that the call did not wait for the reply.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2500));

    // Several threads at once.
    std::vector<std::thread> threads;
    // The threads share one stub, but each call has its own environment and results. Thread 1 in
    // turn 5 sends 15 and counts only if 15 comes back; 4 threads of 20 calls make 80.
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 20; ++i) {
          Environment te;
          std::int32_t c = 0, a = 0;
          stub.modalGetConfig(t * 10 + i, 0, 0, c, a, te);
          if (!te.failed() && c == t * 10 + i) ++good;
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 80) << giop;
    // Closed while this round's server still exists, before the next round starts another one.
    modalorb::CloseClientConnections();
  }
}

TEST_F(OmniOrb, CatiorDecodesModalctlReferences) {
  REQUIRE_OMNIORB();
  KYR_REQUIRE_TOOL("catior");
  auto ior = kyrtest::RunProcess({KYR_MODALCTL, "ior", "--host", "127.0.0.1", "--port", "16830"});
  ASSERT_EQ(ior.exit_code, 0);
  // Only the first line goes to catior. If there is no line end, find gives npos and substr keeps
  // the whole text.
  std::string text = ior.output.substr(0, ior.output.find('\n'));
  auto r = kyrtest::RunProcess({"catior", text});
  EXPECT_NE(r.output.find("IDL:ncModal:1.0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("IIOP 1.0 127.0.0.1 16830"), std::string::npos) << r.output;
  // The doubled backslashes stand for single ones: catior is expected to print the key bytes 1, 0,
  // 0, 0 as escaped text.
  EXPECT_NE(r.output.find("\\x01\\x00\\x00\\x00"), std::string::npos) << r.output;
}
