#pragma once
// The fixtures of the xnctcp tests: a simulated NC in this process (the
// YQ30 demo machine, or another) with its TCP front on 127.0.0.1,
// registered as machine 1, and a relay that carries frames straight to the front (so a
// test can change a reply on its way).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ncsim/description.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "testsupport/test_support.h"
#include "xnctcp/frames.h"
#include "xnctcp/xnctcp.h"

namespace xnctcptest {

inline std::uint32_t Machine(std::uint32_t number) { return number << 24; }

inline std::int32_t RegisterTcp(std::uint32_t number, std::uint16_t request_port) {
  XncProtocol p{};
  p.kind = 4;
  std::strcpy(p.tcp.address, "127.0.0.1");
  p.tcp.port = request_port - 2;
  return SetProtocol(Machine(number), &p);
}

// A relay to the front: `edit` may change each reply (the request frame and
// the number of the exchange given); `fail_at` makes that exchange fail.
struct FrontRelay {
  NcRelay base;
  ncsim::TcpFront* front;
  ncsim::TcpFiles::Peer peer;
  std::vector<std::vector<std::uint8_t>> frames;
  std::function<void(std::vector<std::uint8_t>& reply, const std::uint8_t* frame, int exchange)> edit;
  int fail_at = -1;

  static std::int32_t Transfer(NcRelay* relay, std::int32_t length, const std::uint8_t* send,
                               std::int32_t capacity, std::int32_t* received, std::uint8_t* receive,
                               std::int32_t* error) {
    auto* r = reinterpret_cast<FrontRelay*>(relay);
    const int exchange = static_cast<int>(r->frames.size());
    std::vector<std::uint8_t> frame(send + 6, send + length);
    frame.resize(frame.size() + 2, 0);  // the two bytes the relay does not carry
    r->frames.push_back(frame);
    if (exchange == r->fail_at) {
      *error = 0x4711;
      return 1;
    }
    auto reply = r->front->Answer(frame, r->peer);
    if (r->edit) r->edit(reply, frame.data(), exchange);
    std::memset(receive, 0, static_cast<std::size_t>(capacity));
    std::memcpy(receive + 6, reply.data(), std::min<std::size_t>(reply.size(), capacity - 6));
    *received = capacity;
    return 0;
  }
  static std::int32_t Prepare(NcRelay*, std::int32_t, std::int32_t, std::int32_t*) { return 0; }
  static inline const NcRelayOps kOps{{}, Transfer, Prepare};

  explicit FrontRelay(ncsim::TcpFront* f) : base{&kOps}, front(f) {}
  ~FrontRelay() { front->Forget(peer); }
  NcRelay* get() { return &base; }
};

// A machine of resources/machines behind the TCP front, registered as machine 1.
class FrontTest : public testing::Test {
 protected:
  explicit FrontTest(std::string machine_file) : machine_file_(std::move(machine_file)) {}
  void SetUp() override {
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("xnctcp").c_str(), 1);
    std::string error;
    auto description = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines" / machine_file_, &error);
    ASSERT_TRUE(description) << error;
    model_ = std::make_unique<ncsim::Model>(std::move(*description), dir_ / "fs");
    front_ = std::make_unique<ncsim::TcpFront>(*model_);
    ASSERT_TRUE(front_->Start(0, &error)) << error;
    ASSERT_EQ(RegisterTcp(1, front_->port()), 0);
  }
  void TearDown() override {
    std::int32_t unused = 0;
    xncIoctl(nullptr, 0, 13, &unused);
    xncIoctl(nullptr, 0, 14, &unused);  // ends every session
    front_.reset();
  }
  // The NC's own folder of an NC path below M01:.
  std::filesystem::path NcFile(const std::string& relative) const { return dir_ / "fs" / "M01" / relative; }

  std::string machine_file_;
  kyrtest::TempDir dir_;
  // The namespace and the configuration the tests set are put back after each.
  kyrtest::ScopedEnv space_{"KYR_IPC_NAMESPACE"}, config_{"KYR_KVOCFG"};
  std::unique_ptr<ncsim::Model> model_;
  std::unique_ptr<ncsim::TcpFront> front_;
};

// The YQ30 demo machine.
class Yq30Test : public FrontTest {
 protected:
  Yq30Test() : FrontTest("yq30-demo.ini") {}
};

}  // namespace xnctcptest
