// nctool's road to YQ30 machines through xnctcp, against the TCP front of a
// kyr-ncsim process and of a simulated NC in this process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "ncsim/description.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "platform/ipc_codes.h"
#include "platform/named_mutex.h"
#include "testsupport/test_support.h"
#include "scripted_peer.h"
#include "xnctcp/file_frames.h"
#include "xnctcp/frames.h"

namespace {

using Child = kyrtest::LineProcess;

std::string Machine() { return (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(); }

TEST(NcToolXnctcp, ReachesTheTcpFrontOfAProcess) {
  const kyrtest::ScopedEnv config("KYR_KVOCFG"), space("KYR_IPC_NAMESPACE");
  kyrtest::TempDir dir;
  setenv("KYR_KVOCFG", (dir / "kvocfg.ini").c_str(), 1);
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-xnc").c_str(), 1);
  Child ncsim({KYR_NCSIM_PROGRAM, "--discovery-port", "0",
               "--machine", Machine(), "--fs", (dir / "fs").string(), "--xnctcp-port", "0",
               "--print-endpoints"});
  ASSERT_EQ(ncsim.Line().rfind("ncwire ", 0), 0u);
  const std::string line = ncsim.Line();
  ASSERT_EQ(line.rfind("xnctcp 127.0.0.1:", 0), 0u) << line;
  const std::string endpoint = "--xnctcp=" + line.substr(7);
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, endpoint});
    return kyrtest::RunProcess(args);
  };
  const auto info = run({"info"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_EQ(info.output, "family ZK5\nsoftware version C1ZK5-0150K000-D0\nsystem 1 axes X,Y,Z\nsystem 2 axes B\n");
  EXPECT_EQ(run({"write", "40", "4", "250", "--axis=1", "--type=int16"}).exit_code, 0);
  EXPECT_EQ(run({"read", "40", "4", "--axis=1", "--type=int16"}).output, "250\n");
  const auto missing = run({"read", "9999", "1"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("0x8004019D"), std::string::npos) << missing.output;
  EXPECT_EQ(run({"read", "127", "1", "--axes=1,2"}).exit_code, 2);
  // A text item asked for as a number: the value conversion's code, in words.
  const auto typed = run({"read", "127", "1", "--system=1", "--axis=1", "--type=int16"});
  EXPECT_EQ(typed.exit_code, 1);
  EXPECT_NE(typed.output.find("0x80000099 (the NC's value cannot be converted to the type asked for)"), std::string::npos)
      << typed.output;
  // The NC's file answers (operation and cause) read as on the other road.
  const auto gone = run({"rm", "M01:\\NONE"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_NE(gone.output.find("0x80030801 (remove: no such file or folder)"), std::string::npos) << gone.output;
  EXPECT_EQ(run({"ls", "M01:\\NOWHERE\\"}).exit_code, 1);
  EXPECT_EQ(kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--xnctcp=nowhere", "info"}).exit_code, 2);
  EXPECT_EQ(kyrtest::RunProcess({KYR_NCSIM_PROGRAM, "--machine", Machine(), "--xnctcp-port", "x"}).exit_code, 2);
}

// The YQ30 demo machine: nctool copies a file onto it and back and lists
// its program folder.
TEST(NcToolXnctcp, CopiesFilesToTheYq30DemoMachineAndBack) {
  const kyrtest::ScopedEnv config("KYR_KVOCFG"), space("KYR_IPC_NAMESPACE");
  kyrtest::TempDir dir;
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-yq30").c_str(), 1);
  Child ncsim({KYR_NCSIM_PROGRAM, "--discovery-port", "0",
               "--machine", (kyrtest::SourceDir() / "resources/machines/yq30-demo.ini").string(),
               "--fs", (dir / "fs").string(), "--xnctcp-port", "0", "--print-endpoints"});
  ASSERT_EQ(ncsim.Line().rfind("ncwire ", 0), 0u);
  const std::string line = ncsim.Line();
  ASSERT_EQ(line.rfind("xnctcp 127.0.0.1:", 0), 0u) << line;
  kyrtest::WriteText(dir / "kvocfg.ini", "[Machine01]\nModel=YQ30\nDevice=TCP1\n[HOSTS]\nTCP1=127.0.0.1," +
                                             std::to_string(std::stoi(line.substr(17)) - 2) + "\n");
  setenv("KYR_KVOCFG", (dir / "kvocfg.ini").c_str(), 1);
  std::string data;
  for (int i = 0; i < 100000; ++i) data += static_cast<char>(i * 31 % 251);
  kyrtest::WriteText(dir / "prog.bin", data);
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), KYR_NCTOOL_PROGRAM);
    return kyrtest::RunProcess(args);
  };
  const auto put = run({"put", (dir / "prog.bin").string(), "M01:\\PRG\\USER\\O4000.PRG"});
  ASSERT_EQ(put.exit_code, 0) << put.output;
  const auto get = run({"get", "M01:\\PRG\\USER\\O4000.PRG", (dir / "back.bin").string()});
  ASSERT_EQ(get.exit_code, 0) << get.output;
  EXPECT_EQ(kyrtest::ReadText(dir / "back.bin"), data);
  const auto ls = run({"ls", "M01:\\PRG\\USER\\"});
  ASSERT_EQ(ls.exit_code, 0) << ls.output;
  EXPECT_NE(ls.output.find("    100000 "), std::string::npos) << ls.output;
  EXPECT_NE(ls.output.find(" O3000.PRG\n"), std::string::npos) << ls.output;
  EXPECT_NE(ls.output.find(" O4000.PRG\n"), std::string::npos) << ls.output;
  const auto missing = run({"get", "M01:\\PRG\\USER\\NONE.PRG", (dir / "none.bin").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.bin"));
  unsetenv("KYR_KVOCFG");
}

// The YQ30 demo machine in a kyr-ncsim process, its request port and a way
// to add faults of its TCP front through the control commands on that port.
class Yq30Process {
 public:
  explicit Yq30Process(const std::filesystem::path& dir)
      : ncsim_({KYR_NCSIM_PROGRAM, "--discovery-port", "0", "--machine",
                (kyrtest::SourceDir() / "resources/machines/yq30-demo.ini").string(), "--fs", (dir / "fs").string(),
                "--xnctcp-port", "0", "--print-endpoints"}) {
    EXPECT_EQ(ncsim_.Line().rfind("ncwire ", 0), 0u);
    const std::string line = ncsim_.Line();
    EXPECT_EQ(line.rfind("xnctcp 127.0.0.1:", 0), 0u) << line;
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(17)));
    kyrtest::WriteText(dir / "kvocfg.ini", "[Machine01]\nModel=YQ30\nDevice=TCP1\n[HOSTS]\nTCP1=127.0.0.1," +
                                               std::to_string(port_ - 2) + "\n");
    setenv("KYR_KVOCFG", (dir / "kvocfg.ini").c_str(), 1);
  }
  // One fault of the front: `skip` requests of `command` pass first.
  void AddFault(std::uint16_t command, ncsim::TcpFaultMode mode, std::int32_t status = 0, std::int32_t skip = 0) {
    std::uint8_t f[52] = {};
    xnctcp::BeginFrame(f, sizeof f - 2, ncsim::kTcpControlAddFault);
    xnctcp::PutU16(f + 32, command);
    xnctcp::PutI32(f + 36, static_cast<std::int32_t>(mode));
    xnctcp::PutI32(f + 40, status);
    xnctcp::PutI32(f + 44, 1);
    xnctcp::PutI32(f + 48, skip);
    const xnctcptest::Bytes reply = xnctcptest::Exchange(port_, xnctcptest::Bytes(f, f + sizeof f));
    ASSERT_GE(reply.size(), xnctcp::kHeaderBytes);
    ASSERT_EQ(xnctcp::GetI32(reply.data() + xnctcp::kStatusOffset), 0);
  }

 private:
  Child ncsim_;
  std::uint16_t port_ = 0;
};

// An NC that answers one request twice leaves a stale reply waiting on the
// kept connection: it is never taken for the answer of the next request.
TEST(NcToolXnctcp, AReplySentTwiceIsNeverTakenForTheNextOne) {
  const kyrtest::ScopedEnv config("KYR_KVOCFG"), space("KYR_IPC_NAMESPACE");
  kyrtest::TempDir dir;
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-twice").c_str(), 1);
  Yq30Process nc(dir.path());
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), KYR_NCTOOL_PROGRAM);
    return kyrtest::RunProcess(args);
  };
  // The first axis name answered twice (after the two identity texts and
  // the two counts): the stale copy is dropped before the next read.
  nc.AddFault(xnctcp::kCmdReadData, ncsim::TcpFaultMode::kTwice, 0, 4);
  const auto info = run({"info"});
  EXPECT_EQ(info.exit_code, 0) << info.output;
  EXPECT_NE(info.output.find("system 1 axes X,Y,Z\n"), std::string::npos) << info.output;

  // A put whose opening is answered twice and whose only block the NC
  // refuses: the stale "go on" is never the block's acknowledgement.
  kyrtest::WriteText(dir / "small.prg", "%\nO4001\nM30\n%\n");
  nc.AddFault(xnctcp::kCmdFileTransfer, ncsim::TcpFaultMode::kTwice);
  nc.AddFault(xnctcp::kCmdFileTransfer, ncsim::TcpFaultMode::kStatus, static_cast<std::int32_t>(0x80030555u));
  const auto put = run({"put", (dir / "small.prg").string(), "M01:\\PRG\\USER\\O4001.PRG"});
  EXPECT_NE(put.exit_code, 0) << put.output;
  // The NC answers soundly again: the next put succeeds.
  const auto again = run({"put", (dir / "small.prg").string(), "M01:\\PRG\\USER\\O4002.PRG"});
  EXPECT_EQ(again.exit_code, 0) << again.output;
  unsetenv("KYR_KVOCFG");
}

// SIGTERM or SIGINT in the middle of a get or a put through xnctcp (the NC
// answers each block late): the get is aborted on the NC and its partial
// copy removed, the put's connection closed (the NC ends its file there)
// and the incomplete NC file removed, and nctool exits with 128 + the
// signal, as on the other road.
TEST(NcToolXnctcp, AStoppedTransferEndsTheNcsSideAndLeavesNoPartialFile) {
  using xnctcptest::Bytes;
  namespace x = xnctcp;
  const kyrtest::ScopedEnv space("KYR_IPC_NAMESPACE"), tmpdir("TMPDIR");
  kyrtest::TempDir dir;
  std::filesystem::create_directory(dir / "tmp");
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  kyrtest::WriteText(dir / "big.bin", std::string(400 * x::kBlockBytes, 'b'));
  const auto part = dir / ".got.bin.nctool-part";
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const bool get : {true, false}) {
      SCOPED_TRACE(std::string(get ? "get, " : "put, ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
      setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-stop").c_str(), 1);
      std::atomic<int> blocks{0};
      xnctcptest::AnsweringPeer nc([&blocks](const Bytes& request, int) {
        const std::uint16_t command = x::GetU16(request.data());
        if (command == x::kCmdDeleteFile) return xnctcptest::Reply(40, 0);
        if (command != x::kCmdFileTransfer) return xnctcptest::Reply(x::kHeaderBytes, -1);
        const bool put = x::GetU16(request.data() + x::kTransferKind - 2) == x::kTransferPut;
        const std::uint16_t block = x::GetU16(request.data() + (put ? x::kPutBlock : x::kGetBlock) - 2);
        if (block != 0) {
          ++blocks;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (put) {
          Bytes r = xnctcptest::Reply(40, static_cast<std::int16_t>(block) < 0 ? x::kTransferDone : x::kTransferMore);
          x::PutU16(r.data() + x::kPutBlock, block);
          return r;
        }
        const bool abort = x::GetU16(request.data() + x::kGetAbort - 2) == x::kAbortWord;
        const std::size_t n = block == 0 || abort ? 0 : x::kBlockBytes;
        Bytes r = xnctcptest::Reply(x::kReplyGetData + n, x::kTransferMore);
        x::PutU16(r.data() + x::kGetBlock, block);
        x::PutU16(r.data() + x::kReplyGetCount, static_cast<std::uint16_t>(n));
        std::memset(r.data() + x::kReplyGetData, 'g', n);
        return r;
      });
      const std::string endpoint = "--xnctcp=127.0.0.1:" + std::to_string(nc.port());
      // A put into a folder makes the file under the local file's name.
      const std::string nc_path = get ? "M01:\\PRG\\USER\\BIG.BIN"
                                  : signal == SIGINT ? "M01:\\PRG\\USER\\" : "M01:\\PRG\\USER\\UP.BIN";
      const std::string nc_file = nc_path.back() == '\\' ? nc_path + "big.bin" : nc_path;
      Child tool(get ? std::vector<std::string>{KYR_NCTOOL_PROGRAM, endpoint, "get", nc_path, (dir / "got.bin").string()}
                     : std::vector<std::string>{KYR_NCTOOL_PROGRAM, endpoint, "put", (dir / "big.bin").string(), nc_path});
      for (int i = 0; i < 1000 && blocks < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_GE(blocks, 5) << "the transfer did not begin";
      tool.Signal(signal);
      EXPECT_EQ(tool.Wait(), 128 + signal);
      EXPECT_LT(blocks, 100) << "the transfer went on after the signal";
      EXPECT_FALSE(std::filesystem::exists(part));
      EXPECT_FALSE(std::filesystem::exists(dir / "got.bin"));
      EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
      const auto frames = nc.frames();
      ASSERT_FALSE(frames.empty());
      const Bytes& last = frames.back().back();
      if (get) {
        // The get's own connection ends with the abort of the block not asked for.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(x::GetU16(last.data() + x::kGetAbort - 2), x::kAbortWord);
      } else {
        // The put's connection was closed before its last block, then the
        // incomplete file was deleted on a new one.
        ASSERT_EQ(frames.size(), 2u);
        const Bytes& sent = frames[0].back();
        EXPECT_GT(static_cast<std::int16_t>(x::GetU16(sent.data() + x::kPutBlock - 2)), 0);
        EXPECT_EQ(x::GetU16(last.data()), x::kCmdDeleteFile);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data() + x::kFilePath - 2)), nc_file);
      }
    }
  }
}

// Two NCs registered as machine 1 by two nctools: a get from an NC that
// answers each block late holds back nothing of a read from the other.
TEST(NcToolXnctcp, ASlowNcHoldsBackNoToolOfAnotherNc) {
  using xnctcptest::Bytes;
  namespace x = xnctcp;
  const kyrtest::ScopedEnv space("KYR_IPC_NAMESPACE");
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-slow").c_str(), 1);
  kyrtest::TempDir dir;
  std::atomic<int> blocks{0};
  xnctcptest::AnsweringPeer slow([&blocks](const Bytes& request, int) {
    const std::uint16_t block = x::GetU16(request.data() + x::kGetBlock - 2);
    const bool abort = x::GetU16(request.data() + x::kGetAbort - 2) == x::kAbortWord;
    if (block != 0 && !abort) {
      ++blocks;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::size_t n = block == 0 || abort ? 0 : x::kBlockBytes;
    Bytes r = xnctcptest::Reply(x::kReplyGetData + n, block >= 400 ? x::kTransferDone : x::kTransferMore);
    x::PutU16(r.data() + x::kGetBlock, block);
    x::PutU16(r.data() + x::kReplyGetCount, static_cast<std::uint16_t>(n));
    return r;
  });
  xnctcptest::AnsweringPeer other([](const Bytes&, int) {
    Bytes r = xnctcptest::Reply(x::kReplyDataImage + 4, 0);
    x::PutI32(r.data() + x::kReplyDataType, 3);
    x::PutI32(r.data() + x::kReplyDataImage, 7);
    return r;
  });
  Child get({KYR_NCTOOL_PROGRAM, "--xnctcp=127.0.0.1:" + std::to_string(slow.port()), "get",
             "M01:\\PRG\\USER\\BIG.BIN", (dir / "big.bin").string()});
  for (int i = 0; i < 1000 && blocks < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(blocks, 3) << "the slow get did not begin";
  const auto read = kyrtest::RunProcess(
      {KYR_NCTOOL_PROGRAM, "--xnctcp=127.0.0.1:" + std::to_string(other.port()), "read", "1", "2", "--system=1"});
  EXPECT_EQ(read.exit_code, 0) << read.output;
  EXPECT_EQ(read.output, "7\n");
  EXPECT_TRUE(get.Running()) << "the read waited for the slow get to end";
  get.Signal(SIGTERM);
  EXPECT_EQ(get.Wait(), 128 + SIGTERM);
}

// A YQ30 machine of kvocfg.ini: nctool goes through xnctcp, and the machine
// mutex held by this process keeps its request back until it is released.
// The mutex is the NC endpoint's: one held for another NC under the same
// machine number holds nothing back.
TEST(NcToolXnctcp, TheMachineMutexSerialisesTwoProcesses) {
  const kyrtest::ScopedEnv config("KYR_KVOCFG"), space("KYR_IPC_NAMESPACE");
  kyrtest::TempDir dir;
  setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-mutex").c_str(), 1);
  std::string error;
  auto description = ncsim::LoadDescription(Machine(), &error);
  ASSERT_TRUE(description) << error;
  ncsim::Model model(std::move(*description), dir / "fs");
  ncsim::TcpFront front(model);
  ASSERT_TRUE(front.Start(0, &error)) << error;
  kyrtest::WriteText(dir / "kvocfg.ini", "[Machine01]\nModel=YQ30\nDevice=TCP1\n[HOSTS]\nTCP1=127.0.0.1," +
                                             std::to_string(front.port() - 2) + "\n");
  setenv("KYR_KVOCFG", (dir / "kvocfg.ini").c_str(), 1);

  auto other = platform::CreateNamedMutex("MUTEX_01", false);
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other.handle.Wait(0), platform::ipc::kWaitObject0);
  const auto free = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "read", "1", "2", "--system=1"});
  EXPECT_EQ(free.exit_code, 0) << free.output;
  EXPECT_EQ(front.Count(xnctcp::kCmdReadData), 1u);
  ASSERT_TRUE(other.handle.Release());

  auto mutex = platform::CreateNamedMutex("MUTEX_127.0.0.1_" + std::to_string(front.port()), false);
  ASSERT_TRUE(mutex.ok());
  ASSERT_EQ(mutex.handle.Wait(0), platform::ipc::kWaitObject0);
  Child tool({KYR_NCTOOL_PROGRAM, "read", "1", "2", "--system=1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(tool.Running());
  EXPECT_EQ(front.Count(xnctcp::kCmdReadData), 1u);
  ASSERT_TRUE(mutex.handle.Release());
  EXPECT_EQ(tool.Line(), "3");
  EXPECT_EQ(tool.Wait(), 0);
  EXPECT_EQ(front.Count(xnctcp::kCmdReadData), 2u);
}

// An NC that reports the layout and texts the case gives: nctool info
// refuses a layout outside the NC's limits and prints texts escaped.
TEST(NcToolXnctcp, InfoRefusesAnImpossibleLayoutAndEscapesTheNcsTexts) {
  namespace l = ncsim::layout;
  const kyrtest::ScopedEnv space("KYR_IPC_NAMESPACE");
  struct Case {
    std::int32_t systems, axes;
    std::string version, axis;
    int exit_code;
    std::string shown;  // in the output (exit 0) or the reason (exit 1)
  };
  const Case cases[] = {
      {1, 1, "C1-TEST", "X", 0, "family YQ30\nsoftware version C1-TEST\nsystem 1 axes X\n"},
      {1, 2, "C1-TEST", "X", 1, "names axis X twice in system 1"},
      {1, 1, "C1\x1b]0;owned\x07", "X\x1b[2J", 0, "software version C1\\x1B]0;owned\\x07\nsystem 1 axes X\\x1B[2J\n"},
      {2147483647, 1, "C1", "X", 1, "2147483647 systems"},
      {-5, 1, "C1", "X", 1, "-5 systems"},
      {1, 100000, "C1", "X", 1, "100000 axes in system 1"},
      {1, -1, "C1", "X", 1, "-1 axes in system 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-info").c_str(), 1);
    xnctcptest::AnsweringPeer nc([&c](const xnctcptest::Bytes& request, int) {
      const std::int32_t section = xnctcp::GetI32(request.data() + xnctcp::kDataSection - 2);
      const std::int32_t subsection = xnctcp::GetI32(request.data() + xnctcp::kDataSubsection - 2);
      auto text = [](const std::string& t) {
        xnctcptest::Bytes r = xnctcptest::Reply(xnctcp::kReplyDataImage + 4 + t.size(), 0);
        xnctcp::PutI32(r.data() + xnctcp::kReplyDataType, 16);
        xnctcp::PutI32(r.data() + xnctcp::kReplyDataImage, static_cast<std::int32_t>(t.size()));
        std::memcpy(r.data() + xnctcp::kReplyDataImage + 4, t.data(), t.size());
        return r;
      };
      auto number = [](std::int32_t v) {
        xnctcptest::Bytes r = xnctcptest::Reply(xnctcp::kReplyDataImage + 4, 0);
        xnctcp::PutI32(r.data() + xnctcp::kReplyDataType, 3);
        xnctcp::PutI32(r.data() + xnctcp::kReplyDataImage, v);
        return r;
      };
      if (section == l::kSoftwareVersion.section && subsection == l::kSoftwareVersion.subsection) return text(c.version);
      if (section == l::kControllerType.section && subsection == l::kControllerType.subsection) return text("YQ30");
      if (section == l::kSystemCount.section && subsection == l::kSystemCount.subsection) return number(c.systems);
      if (section == l::kAxisCount.section && subsection == l::kAxisCount.subsection) return number(c.axes);
      return text(c.axis);
    });
    const auto run = kyrtest::RunProcess(
        {KYR_NCTOOL_PROGRAM, "--xnctcp=127.0.0.1:" + std::to_string(nc.port()), "info"});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

}  // namespace
