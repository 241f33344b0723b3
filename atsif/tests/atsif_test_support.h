#pragma once
// A simulated NC in the test process behind NCLINK32, a device of DEVHUB32
// for it, a private KYR_ROOT (ini files, engine log) and the requests the NC
// saw. A test that loads TUNEIF32 itself defines ATSIF_TEST_LOADS_LIBRARY.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "ncsim/description.h"
#include "ncsim/model.h"
#include "platform/clock.h"
#include "testsupport/test_support.h"

namespace atsiftest {

inline constexpr std::uint32_t kReqIoctl = 1, kReqGetData = 513, kReqSetData = 514;

inline ncsim::MachineDescription Machine(const std::string& file) {
  std::string error;
  auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines" / file, &error);
  EXPECT_TRUE(m) << error;
  return m.value_or(ncsim::MachineDescription{});
}

// Two part systems of two axes (X, Y) and one axis (Z2), 1 MiB of drive
// M01:, and the given [Items] lines.
inline ncsim::MachineDescription SmallMachine(const std::string& family, const std::string& model,
                                              const std::string& items = "") {
  std::ostringstream text;
  text << "[Machine]\nFamily=" << family << "\nName=small test machine\nSoftwareVersion=C1" << model
       << "\nModelText=" << model << "\nSerial=KV-000321\nDiskSize=1048576\n\n"
       << "[System1]\nAxes=X,Y\n\n[System2]\nAxes=Z2\n\n";
  for (const char* axis : {"X", "Y", "Z2"})
    text << "[Axis " << axis << "]\nDrive=KVD-20A\nDriveVersion=KVD-B0120\n\n";
  if (!items.empty()) text << "[Items]\n" << items;
  std::string error;
  auto machine = ncsim::ParseDescription(text.str(), &error);
  EXPECT_TRUE(machine) << error;
  return machine.value_or(ncsim::MachineDescription{});
}

// A socket of the given type bound to a free loopback port; -1 when the
// system gives none.
inline int BoundToLoopback(int type, std::uint16_t* port) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(at.sin_port);
  return fd;
}

// The controller discovery of a test, on loopback ports of its own that
// nothing answers: its query goes to a UDP port this holds and never reads,
// its replies are awaited on a TCP port that was free. A simulated NC
// serving the default discovery ports elsewhere on the machine therefore
// never hands a test's device its own type name, version and serial.
class SilentDiscovery {
 public:
  SilentDiscovery() {
    std::uint16_t query = 0, reply = 0;
    query_fd_ = BoundToLoopback(SOCK_DGRAM, &query);
    const int probe = BoundToLoopback(SOCK_STREAM, &reply);
    if (probe >= 0) close(probe);
    EXPECT_GE(query_fd_, 0) << "no loopback UDP port for the discovery query";
    EXPECT_GE(probe, 0) << "no loopback TCP port for the discovery replies";
    setenv("KYR_DISCOVERY_QUERY_PORT", std::to_string(query).c_str(), 1);
    setenv("KYR_DISCOVERY_REPLY_PORT", std::to_string(reply).c_str(), 1);
  }
  ~SilentDiscovery() {
    if (query_fd_ >= 0) close(query_fd_);
  }
  SilentDiscovery(const SilentDiscovery&) = delete;
  SilentDiscovery& operator=(const SilentDiscovery&) = delete;

 private:
  int query_fd_ = -1;
};

// A data request as the NC saw it.
struct Seen {
  std::uint32_t code;
  std::uint32_t address;
  std::int32_t section, subsection;
  std::uint32_t mask;
  std::int32_t value = 0;  // a write's first word
};

class NcFixture : public testing::Test {
 protected:
  void SetUp() override { Start("layout-zk5.ini"); }

  void Start(const std::string& machine, const char* type_name = "ZK500W") { StartWith(Machine(machine), type_name); }

  // The private KYR_ROOT, NC configuration, engine log and discovery ports
  // of a test.
  void PrepareEnvironment() {
    static const std::string space = kyrtest::UniqueName("atsif");
    setenv("KYR_IPC_NAMESPACE", space.c_str(), 1);
    setenv("KYR_ROOT", (dir_.path() / "root").c_str(), 1);
    kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nWireTimeout=1000\n");
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    unsetenv("KYR_NCWIRE");
    kvocfgReload();
    log_ = dir_.path() / "zovora.log";
    atscSetLogInfo(1, log_.c_str());
    if (!discovery_) discovery_ = std::make_unique<SilentDiscovery>();
  }

  // A DEVHUB32 device "127.0.0.1" of the controller type.
  void OpenDevice(const char* type_name) {
    std::int32_t error = 0;
    device_ = dvOpenDevice("127.0.0.1", &error);
    ASSERT_NE(device_, 0u) << error;
    ASSERT_EQ(dvSetTypeName(device_, type_name), 0);
  }

  void StartWith(ncsim::MachineDescription machine, const char* type_name) {
    PrepareEnvironment();
    model_ = std::make_unique<ncsim::Model>(std::move(machine), dir_.path() / "fs");
    ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) {
      if (auto q = ncwire::DecodeRequest(frame)) {
        Seen s{q->code, q->address, -1, -1, 0};
        if ((q->code == kReqGetData || q->code == kReqSetData) && q->record.size() >= 16) {
          s.address = Word(q->record, 0);
          s.section = static_cast<std::int32_t>(Word(q->record, 4));
          s.subsection = static_cast<std::int32_t>(Word(q->record, 8));
          s.mask = Word(q->record, 12);
          const ncwire::Block* block = q->BlockAt(20);
          if (q->code == kReqSetData && block != nullptr && block->bytes.size() >= 4) {
            std::uint32_t v = 0;
            std::memcpy(&v, block->bytes.data(), sizeof v);
            s.value = static_cast<std::int32_t>(v);
          }
        }
        seen_.push_back(s);
      }
      return model_->HandleFrame(frame);
    });
    OpenDevice(type_name);
  }

  void TearDown() override {
    for (ATS_HANDLE h : closing_) dvCloseFile(h);
    if (device_ != 0) {
#ifndef ATSIF_TEST_LOADS_LIBRARY
      atsifNcQuit(device_);
#endif
      dvCloseDevice(device_);
    }
    for (ATS_HANDLE h : other_devices_) dvCloseDevice(h);
    ncwire::SetInProcessHandler({});
    atscSetLogInfo(0, nullptr);
  }

  static std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }

  ATS_HANDLE OpenPlugin(const char* name, ATS_HANDLE device = 0) {
    std::int32_t error = 0;
    const ATS_HANDLE h = dvOpenFile(device != 0 ? device : device_, name, nullptr, &error);
    EXPECT_NE(h, 0u) << error;
    closing_.push_back(h);
    return h;
  }

  ATS_HANDLE OpenOffline(const char* name, const char* type_name = "ZK500W") {
    std::int32_t error = 0;
    const ATS_HANDLE h = dvCreateVirtualDevice(name, "", &error);
    EXPECT_NE(h, 0u) << error;
    dvSetTypeName(h, type_name);
    other_devices_.push_back(h);
    return h;
  }

  std::size_t Count(std::uint32_t code) const {
    std::size_t n = 0;
    for (const Seen& s : seen_) n += s.code == code;
    return n;
  }

  std::int32_t ItemValue(std::int32_t section, std::int32_t subsection, std::int32_t system, std::int32_t axis) {
    const auto v = model_->Item(ncsim::ItemKey{section, subsection, system, axis});
    return v ? static_cast<std::int32_t>(v->integer) : -999;
  }

  std::vector<std::string> ErrorCheckLines() const {
    std::vector<std::string> lines;
    std::string text = kyrtest::ReadText(log_);
    std::size_t at = 0;
    while ((at = text.find("ERROR_CHECK", at)) != std::string::npos) {
      const std::size_t begin = text.rfind('\t', at) + 1;
      lines.push_back(text.substr(begin, text.find('\n', at) - begin));
      at += 11;
    }
    return lines;
  }

  // Put back after the test: the fixture sets them.
  kyrtest::ScopedEnv namespace_{"KYR_IPC_NAMESPACE"}, root_{"KYR_ROOT"}, kvocfg_{"KYR_KVOCFG"},
      ncwire_{"KYR_NCWIRE"}, discovery_query_{"KYR_DISCOVERY_QUERY_PORT"},
      discovery_reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::unique_ptr<SilentDiscovery> discovery_;
  kyrtest::TempDir dir_;
  std::filesystem::path log_;
  std::unique_ptr<ncsim::Model> model_;
  std::vector<Seen> seen_;
  ATS_HANDLE device_ = 0;
  std::vector<ATS_HANDLE> closing_;
  std::vector<ATS_HANDLE> other_devices_;
};

// A test clock whose waits move the simulated NC on by as long (its ticks
// are 1/9 ms), so that a poll loop sees the NC answer and runs instantly.
// `on_sleep` runs before each wait moves the NC.
class ModelClock final : public platform::Clock {
 public:
  explicit ModelClock(ncsim::Model& model) : model_(model) {}
  TimePoint Now() override { return inner_.Now(); }
  std::uint64_t TickCount64() override { return inner_.TickCount64(); }
  void Sleep(std::uint32_t milliseconds) override {
    if (on_sleep) on_sleep();
    inner_.Sleep(milliseconds);
    model_.Advance(std::uint64_t{milliseconds} * 9);
  }
  std::chrono::milliseconds Slept() { return inner_.Slept(); }
  std::function<void()> on_sleep;

 private:
  ncsim::Model& model_;
  platform::ManualClock inner_;
};

}  // namespace atsiftest
