// nctool fault against a kyr-ncsim of the demo machine: a refusal set by
// the simulator's control frames fails the request it names, once or until
// it is cleared, and one limited to an item leaves the others alone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_support.h"

namespace {

constexpr char kProgram[] = "M01:\\PRG\\USER\\O1000";

class NcToolFault : public testing::Test {
 protected:
  kyrtest::ScopedEnv config_{"KYR_KVOCFG"}, namespace_{"KYR_IPC_NAMESPACE"};
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool-fault").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--discovery-port", "0", "--machine",
                                 (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(), "--socket",
                                 socket_, "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  int Get() { return Run({"get", kProgram, (dir_ / "O1000").string()}).exit_code; }

  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(NcToolFault, FileOpenRefusedUntilCleared) {
  const auto set = Run({"fault", "273", "--always"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_EQ(set.output, "request 273 refused until fault clear with 0x80030101\n");
  for (int i = 0; i < 2; ++i) {
    const auto get = Run({"get", kProgram, (dir_ / "O1000").string()});
    EXPECT_EQ(get.exit_code, 1);
    EXPECT_NE(get.output.find("0x80030101 (open: no such file or folder)"), std::string::npos) << get.output;
  }
  const auto clear = Run({"fault", "clear"});
  ASSERT_EQ(clear.exit_code, 0) << clear.output;
  EXPECT_EQ(clear.output, "faults cleared\n");
  EXPECT_EQ(Get(), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "O1000").rfind("(DEMO SQUARE)", 0), 0u);

  // Without --always the next open works again.
  ASSERT_EQ(Run({"fault", "273", "--nc-code", "0x80030105"}).exit_code, 0);
  const auto once = Run({"get", kProgram, (dir_ / "O1000").string()});
  EXPECT_NE(once.output.find("0x80030105 (open: the file is protected)"), std::string::npos) << once.output;
  EXPECT_EQ(Get(), 0);
}

TEST_F(NcToolFault, RefusalOfOneItem) {
  // SV006 of axis 1 refused; SV005 beside it and the write of SV006 still work.
  const auto set = Run({"fault", "513", "40", "5", "--always", "--nc-code", "2147746133"});
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_EQ(set.output, "request 513 of item 40.5 refused until fault clear with 0x80040155\n");
  const auto refused = Run({"read", "40", "5", "--axis=1", "--type=int16"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.output.find("item 40.5: the NC library answered 0x80040155"), std::string::npos)
      << refused.output;
  EXPECT_EQ(Run({"read", "40", "4", "--axis=1", "--type=int16"}).output, "150\n");
  // A status of the NC's own, outside the libraries' code form, is named as such.
  ASSERT_EQ(Run({"fault", "513", "40", "4", "--nc-code", "0xFFFFFFFE"}).exit_code, 0);
  const auto own = Run({"read", "40", "4", "--axis=1", "--type=int16"});
  EXPECT_NE(own.output.find("answered 0xFFFFFFFE (the NC's own status -2, passed on unchanged)"), std::string::npos)
      << own.output;
  EXPECT_EQ(Run({"write", "40", "5", "7", "--axis=1", "--type=int16"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "5", "--axis=1", "--type=int16"}).exit_code, 1);
  ASSERT_EQ(Run({"fault", "clear"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "5", "--axis=1", "--type=int16"}).output, "7\n");
}

TEST_F(NcToolFault, WrongCommandLinesSetNothing) {
  const std::vector<std::vector<std::string>> wrong = {
      {"fault"},
      {"fault", "x"},
      {"fault", "0"},
      {"fault", "273", "40"},
      {"fault", "273", "40", "4"},        // a file request has no items
      {"fault", "513", "-1", "4"},
      {"fault", "774"},                   // no default code for a program selection
      {"fault", "273", "--nc-code", "5"},  // not a failure code
      {"fault", "273", "--nc-code", "0x1FFFFFFFF"},
      {"fault", "273", "--nc-code", "0xG"},
      {"fault", "clear", "--always"},
      {"fault", "clear", "now"},
  };
  for (const auto& args : wrong) {
    const auto r = Run(args);
    EXPECT_EQ(r.exit_code, 2) << args.size() << " " << args.back() << ": " << r.output;
  }
  EXPECT_EQ(Get(), 0);
  EXPECT_EQ(Run({"read", "40", "4", "--axis=1", "--type=int16"}).exit_code, 0);
}

// SIGTERM or SIGINT in the middle of a get or a put (the NC answers each
// block late here) ends the NC's side of the transfer, leaves no partial
// file on either side and no temporary folder, and exits with 128 + the
// signal, as a shell reports a process the signal ended.
TEST_F(NcToolFault, AStoppedTransferLeavesNoPartialFile) {
  const std::string nc_big = "M01:\\PRG\\USER\\BIG.BIN", nc_up = "M01:\\PRG\\USER\\UP.BIN";
  kyrtest::WriteText(dir_ / "big.bin", std::string(20 * 65536, 'b'));
  ASSERT_EQ(Run({"put", (dir_ / "big.bin").string(), nc_big}).exit_code, 0);
  ASSERT_EQ(Run({"fault", "276", "--delay", "100"}).exit_code, 0);  // file read
  ASSERT_EQ(Run({"fault", "277", "--delay", "100"}).exit_code, 0);  // file write
  std::filesystem::create_directory(dir_ / "tmp");
  kyrtest::ScopedEnv tmpdir{"TMPDIR"};
  setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  const auto part = dir_ / ".got.bin.nctool-part";
  auto listed = [&](const std::string& name) {
    return Run({"ls", "M01:\\PRG\\USER\\"}).output.find(name) != std::string::npos;
  };
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const bool get : {true, false}) {
      SCOPED_TRACE(std::string(get ? "get, " : "put, ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
      std::vector<std::string> args{KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_};
      if (get) {
        args.insert(args.end(), {"get", nc_big, (dir_ / "got.bin").string()});
      } else {
        args.insert(args.end(), {"put", (dir_ / "big.bin").string(), nc_up});
      }
      kyrtest::LineProcess tool(args);
      // Under way: the partial copy or the NC's file exists.
      for (int i = 0; i < 1000 && !(get ? std::filesystem::exists(part) : listed("UP.BIN")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_TRUE(get ? std::filesystem::exists(part) : listed("UP.BIN")) << "the transfer did not begin";
      tool.Signal(signal);
      EXPECT_EQ(tool.Wait(), 128 + signal);
      EXPECT_FALSE(std::filesystem::exists(part));
      EXPECT_FALSE(std::filesystem::exists(dir_ / "got.bin"));
      EXPECT_FALSE(listed("UP.BIN")) << "the incomplete file stays on the NC";
      EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
    }
  }
  EXPECT_TRUE(listed("BIG.BIN"));
}

TEST_F(NcToolFault, NoSimulatedNc) {
  ncsim_->Stop();
  const auto r = Run({"fault", "clear"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("did not answer (0x81000110)"), std::string::npos) << r.output;
}

}  // namespace
