/*
 * Drives the ncModal stub over loopback TCP and checks how replies, silence, forwards and closed
 * connections become results or exceptions. GetConfig makes one modalGetConfig call and flattens
 * its outcome into a CallResult. The peer is either a ScriptedServer, whose lambda returns the
 * messages to send back for one received, or a TestAdapter with a working servant. Connections
 * outlive the stub that opened them, so the fixture closes them after each test to keep one test's
 * connection out of the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "modalorb/client.h"
#include "modalorb/ncmodal.h"
#include "orb_test_peer.h"

using orbtest::Bytes;

namespace {

modalorb::Reference To(std::uint16_t port, Bytes key = {1, 0, 0, 0}) {
  auto ref = std::make_shared<modalorb::ReferenceData>();
  ref->type_id = kNcModalId;
  ref->profile = modalorb::ProfileBody{0x0001, "127.0.0.1", port, key};
  return ref;
}

// The reply body of a modalGetConfig: result, countSet, areaSize.
Bytes GetConfigBody(std::uint32_t count_set) {
  // The order is that of the stub's results, and each value takes 4 bytes, so no padding comes
  // between them.
  Bytes b;
  orbtest::Put32(b, 0);
  orbtest::Put32(b, count_set);
  orbtest::Put32(b, 40960);
  return b;
}

bool IsPing(const Bytes& m) {
  std::string text(m.begin(), m.end());
  return text.find("@@@") != std::string::npos;
}

// The starting values show what a call left untouched: a count_set of -1 means no result was
// stored, and an empty id means no exception.
struct CallResult {
  std::int32_t count_set = -1;
  std::string id;
  std::int32_t minor = 0;
};

CallResult GetConfig(const modalorb::Reference& ref, int timeout_ms, std::int32_t count = 10) {
  ncModal stub(ref);
  Environment env;
  // The tests pass -1 to wait without limit or pings, 1000 to give up after about a second, and 0
  // for waiting with probes and pings.
  env.reply_timeout_ms = timeout_ms;
  env.connect_timeout_ms = 1000;
  CallResult r;
  std::int32_t area = 0;
  stub.modalGetConfig(count, 0, 2, r.count_set, area, env);
  // A user exception sets the id alone; minor stays 0 unless it is a system exception.
  if (auto* e = env.exception()) r.id = e->_rep_id();
  if (auto* e = env.system_exception()) r.minor = e->minor();
  return r;
}

class Client : public ::testing::Test {
 protected:
  void TearDown() override { modalorb::CloseClientConnections(); }
};

}  // namespace

TEST_F(Client, WithoutAReplyTimeOutItWaitsAndSendsNoPings) {
  orbtest::ScriptedServer server([](const Bytes& m, int) -> std::vector<Bytes> {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return {orbtest::ReplyMessage(orbtest::RequestIdOf(m), 0, GetConfigBody(10))};
  });
  CallResult r = GetConfig(To(server.port()), -1);
  EXPECT_EQ(r.id, "");
  EXPECT_EQ(r.count_set, 10);
  // A ping during the 400 ms wait would have counted as a second message.
  EXPECT_EQ(server.messages(), 1);
}

TEST_F(Client, ASilentServerTimesOutAndItsLateReplyIsDropped) {
  std::atomic<std::uint32_t> first_id{0};
  orbtest::ScriptedServer server([&](const Bytes& m, int) -> std::vector<Bytes> {
    // Byte 7 of a message holds its type. Pings go unanswered too, so the client hears nothing at
    // all during the first call.
    if (m[7] != modalorb::kRequest || IsPing(m)) return {};
    std::uint32_t id = orbtest::RequestIdOf(m);
    if (first_id.exchange(id) == 0) return {};  // the first call gets its answer only with the second
    return {orbtest::ReplyMessage(id, 0, GetConfigBody(1)), orbtest::ReplyMessage(id, 0, GetConfigBody(2))};
  });
  auto ref = To(server.port());
  auto begin = std::chrono::steady_clock::now();
  CallResult r = GetConfig(ref, 1000);
  auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_EQ(r.id, CORBA::COMM_FAILURE::kRepId);
  EXPECT_EQ(r.minor, -3834);
  // The lower bound shows that the call really waited, with 50 ms of slack; the upper one leaves
  // room for a slow machine.
  EXPECT_GE(took, std::chrono::milliseconds(950));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  CallResult second = GetConfig(ref, 1000);
  EXPECT_EQ(second.id, "");
  EXPECT_EQ(second.count_set, 2);  // the first answer was the late one
}

TEST_F(Client, AReplyWithAnotherIdClosesWithMessageError) {
  orbtest::ScriptedServer server([](const Bytes& m, int) -> std::vector<Bytes> {
    if (m[7] != modalorb::kRequest) return {};
    // An id one too high matches no call, and this must end the wait even though the call has no
    // time limit.
    return {orbtest::ReplyMessage(orbtest::RequestIdOf(m) + 1, 0, GetConfigBody(10))};
  });
  CallResult r = GetConfig(To(server.port()), -1);
  EXPECT_EQ(r.id, CORBA::MARSHAL::kRepId);
  EXPECT_EQ(r.minor, -3066);
  // The client sends its MessageError while the call is failing, so the server gets a moment to
  // receive and record it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto types = server.types();
  EXPECT_NE(std::find(types.begin(), types.end(), modalorb::kMessageError), types.end());
}

TEST_F(Client, ReplyStatusesTheStubTurnsIntoExceptions) {
  orbtest::TestAdapter target;
  ASSERT_TRUE(target.ok());
  Bytes forward;
  {
    modalorb::CdrStream s(64);
    Environment env;
    // The reply body begins at offset 24 of the message: write it at the same alignment.
    for (int i = 0; i < 24; ++i) s.WriteOctet(0, env);
    modalorb::WriteReference(s, *target.reference(), env);
    // The filler stands for the 12 header bytes and the 4 each of context count, request id and
    // status; it is cut off again because ReplyMessage supplies those.
    forward.assign(s.Data() + 24, s.Data() + s.Offset());
  }
  Bytes user;
  {
    // The body of a user exception starts with its id as a string. These 23 characters are sent
    // with length 24, for the closing zero.
    const std::string id = "IDL:other/Exception:1.0";
    orbtest::Put32(user, static_cast<std::uint32_t>(id.size() + 1));
    user.insert(user.end(), id.begin(), id.end());
    user.push_back(0);
  }
  // The forward leads the stub to the adapter's servant, so the call still succeeds with 10. A
  // user exception the operation does not know becomes UNKNOWN, and 7 is not a reply status, so it
  // becomes MARSHAL.
  struct Case {
    std::uint32_t status;
    Bytes body;
    const char* id;
    std::int32_t count_set;
  } cases[] = {
      {modalorb::kLocationForward, forward, "", 10},
      {modalorb::kUserException, user, CORBA::UNKNOWN::kRepId, -1},
      {7, {}, CORBA::MARSHAL::kRepId, -1},
  };
  for (const Case& c : cases) {
    orbtest::ScriptedServer server([&](const Bytes& m, int) -> std::vector<Bytes> {
      return {orbtest::ReplyMessage(orbtest::RequestIdOf(m), c.status, c.body)};
    });
    CallResult r = GetConfig(To(server.port()), -1);
    EXPECT_EQ(r.id, c.id) << c.status;
    EXPECT_EQ(r.count_set, c.count_set) << c.status;
  }
}

TEST_F(Client, ForwardsWithoutEndAreGivenUpAsTransient) {
  // The reference needs the server's port, so the lambda captures this still empty buffer and it
  // is filled before the first call. Declared first, it also outlives the server.
  Bytes forward;
  orbtest::ScriptedServer server([&](const Bytes& m, int) -> std::vector<Bytes> {
    return {orbtest::ReplyMessage(orbtest::RequestIdOf(m), modalorb::kLocationForward, forward)};
  });
  modalorb::CdrStream s(64);
  Environment env;
  for (int i = 0; i < 24; ++i) s.WriteOctet(0, env);
  modalorb::WriteReference(s, *To(server.port()), env);
  forward.assign(s.Data() + 24, s.Data() + s.Offset());
  CallResult r = GetConfig(To(server.port()), -1);
  EXPECT_EQ(r.id, CORBA::TRANSIENT::kRepId);
  // The first request and three repeats after forwards make four; the fourth forward is not
  // followed.
  EXPECT_EQ(server.messages(), 4);
}

TEST_F(Client, CloseConnectionMakesTheCallGoAgain) {
  orbtest::ScriptedServer server([](const Bytes& m, int index) -> std::vector<Bytes> {
    // In GIOP, CloseConnection means that requests still without a reply were not processed, so
    // the client may send them again.
    if (index == 0) return {orbtest::Message(modalorb::kCloseConnection, {})};
    return {orbtest::ReplyMessage(orbtest::RequestIdOf(m), 0, GetConfigBody(10))};
  });
  CallResult r = GetConfig(To(server.port()), -1);
  EXPECT_EQ(r.id, "");
  EXPECT_EQ(r.count_set, 10);
}

TEST_F(Client, SlowServerIsProbedAndPingedAndItsPingAnswersAreDropped) {
  orbtest::TestAdapter adapter;
  ASSERT_TRUE(adapter.ok());
  adapter.servant().get_config_delay_ms = 700;
  CallResult r = GetConfig(adapter.reference(), 0);
  EXPECT_EQ(r.id, "");
  EXPECT_EQ(r.count_set, 10);
  // The next call on the same connection reads past the answers of the pings.
  adapter.servant().get_config_delay_ms = 0;
  // Asking for 20 instead of 10 tells this answer from a leftover of the first call.
  CallResult again = GetConfig(adapter.reference(), 0, 20);
  EXPECT_EQ(again.id, "");
  EXPECT_EQ(again.count_set, 20);
}

TEST_F(Client, NoServerIsTransient) {
  // With no listener on the port the connect fails, so no request has been sent.
  CallResult r = GetConfig(To(orbtest::FreePort()), -1);
  EXPECT_EQ(r.id, CORBA::TRANSIENT::kRepId);
  EXPECT_EQ(r.minor, -2301);
}
