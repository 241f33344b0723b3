// The servant behind the adapter, on the wire: oneway calls that find no
// area answer nothing, two-way ones a user exception.
#include <gtest/gtest.h>

#include <thread>

#include "ServantTestSupport.h"
#include "orb_test_peer.h"

namespace {

using orbtest::Bytes;

// Reads four bytes, lowest first, with no bounds check, so callers test the length beforehand. The
// top byte is cast to unsigned before its shift: as a promoted int, a value of 128 or more would
// run into the sign bit.
std::uint32_t U32(const Bytes& m, std::size_t at) {
  return m[at] | m[at + 1] << 8 | m[at + 2] << 16 | static_cast<std::uint32_t>(m[at + 3]) << 24;
}

class Wire : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.Use(0, "10.0.0.1", 1);  // device mode, and no NC of 127.0.0.1
    port_ = orbtest::FreePort();
    std::vector<std::string> args = {"-A", "127.0.0.1", "-P", std::to_string(port_)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    modalorb::AdapterLimits limits;
    limits.listen_address = "127.0.0.1";
    Environment env;
    orb_ = CORBA::ORB_init(static_cast<int>(argv.size()), argv.data(), "", env);
    boa_ = orb_->BOA_init(static_cast<int>(argv.size()), argv.data(), "", env, limits);
    ASSERT_NE(boa_, nullptr);
    servant_ = std::make_unique<ncModal_i>(env, boa_, sinktest::RecordingServices(recorded_));
    ASSERT_TRUE(servant_->store().device_mode());
    // The adapter's loop gets a thread and an Environment of its own, leaving the test body free
    // to act as the client.
    loop_ = std::thread([this] {
      Environment loop_env;
      boa_->impl_is_ready(loop_env);
    });
  }
  void TearDown() override {
    // A failed assertion in SetUp still leads here, hence the two checks. The loop has to be told
    // to stop before the join, and the servant goes only once no loop thread can call it.
    if (boa_) boa_->deactivate_impl();
    if (loop_.joinable()) loop_.join();
    servant_.reset();
  }

  // Members are built in this order, so the namespace is set before table_ creates its shared
  // memory.
  kyrtest::ScopedEnv ns_{"KYR_IPC_NAMESPACE", kyrtest::UniqueName("modalsink-wire")};
  kyrtest::ScopedEnv port_env_{"ZELMO_PORTNUM"};
  sinktest::TestDeviceTable table_;
  sinktest::Recorded recorded_;
  std::uint16_t port_ = 0;
  std::unique_ptr<CORBA::ORB> orb_;
  CORBA::BOA* boa_ = nullptr;
  std::unique_ptr<ncModal_i> servant_;
  std::thread loop_;
};

TEST_F(Wire, AOnewayCallWithoutAnAreaAnswersNothingATwoWayOneAUserException) {
  int fd = orbtest::Connect(port_);
  ASSERT_GE(fd, 0);
  const Bytes key = {1, 0, 0, 0};
  Bytes free_params;
  orbtest::Put32(free_params, 7);
  orbtest::Put32(free_params, 1);
  orbtest::Put32(free_params, 3);
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(0, orbtest::RequestBody(1, false, key, "modalAreaFree1", free_params))));
  Bytes config_params;
  orbtest::Put32(config_params, 10);
  orbtest::Put32(config_params, 0);
  config_params.push_back(2);
  config_params.push_back(0);
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(0, orbtest::RequestBody(2, true, key, "modalGetConfig", config_params))));
  Bytes reply = orbtest::ReadMessage(fd);
  // A GIOP 1.0 reply with no service contexts: 12 bytes of header, the context count at 12,
  // request id at 16, status at 20 and the exception id's length at 24.
  ASSERT_GE(reply.size(), 28u);
  EXPECT_EQ(reply[7], 1);           // Reply
  EXPECT_EQ(U32(reply, 16), 2u);    // to the two-way request: none came for the oneway one
  EXPECT_EQ(U32(reply, 20), 1u);    // user exception
  const std::string id = "IDL:ncModalException:1.0";
  // The length on the wire counts the closing NUL: 24 characters give 25.
  ASSERT_EQ(U32(reply, 24), id.size() + 1);
  EXPECT_EQ(std::string(reply.begin() + 28, reply.begin() + 28 + id.size()), id);
  std::size_t at = 28 + id.size() + 1;
  // The next long is aligned to 4: 28 + 24 + 1 = 53 becomes 56.
  at = (at + 3) / 4 * 4;
  ASSERT_GE(reply.size(), at + 4);
  EXPECT_EQ(U32(reply, at), 0u);  // errorNo 0: no area
  EXPECT_TRUE(orbtest::ReadMessage(fd, 300).empty());
  ::close(fd);
}

}  // namespace
