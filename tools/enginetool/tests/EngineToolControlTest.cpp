// enginetool controllers, ioctl and run as a user runs them, against a
// kyr-ncsim of the demo machine that answers discovery on ports of its own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <cmath>
#include <sstream>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;

class ControlTool : public testing::Test {
 protected:
  // The description the NC runs and whether it serves its TCP front.
  virtual std::string Machine() const { return kyrtest::DemoMachine(dir_.path()); }
  virtual bool Xnctcp() const { return false; }

  void SetUp() override {
    const std::string machine = Machine();
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("enginetool-ctl").c_str(), 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    std::vector<std::string> args = {KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs",
                                     (dir_ / "fs").string(), "--discovery-port", "0", "--discovery-reply-port",
                                     reply_port, "--speed", "max", "--print-endpoints"};
    if (Xnctcp()) args.insert(args.end(), {"--xnctcp-port", "0"});
    ncsim_ = std::make_unique<kyrtest::LineProcess>(args);
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    if (Xnctcp()) {
      const std::string front = ncsim_->Line();
      ASSERT_EQ(front.rfind("xnctcp ", 0), 0u) << front;
      xnctcp_ = front.substr(7);
    }
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }

  std::vector<std::string> EngineArgs(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_ENGINETOOL_PROGRAM, xnctcp_.empty() ? "--ncwire=" + socket_ : "--xnctcp=" + xnctcp_});
    return args;
  }
  kyrtest::ProcessResult Engine(std::vector<std::string> args) const {
    return kyrtest::RunProcess(EngineArgs(std::move(args)));
  }
  kyrtest::ProcessResult Script(const std::string& text) const {
    const auto path = dir_ / "script";
    kyrtest::WriteText(path, text);
    return Engine({"run", path.string()});
  }
  kyrtest::ProcessResult Nc(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  // VGN1 (SV005) of X as the NC holds it.
  std::string XVgn1() const { return Nc({"read", "40", "4", "--axis", "1", "--type", "int16"}).output; }

  // "FreqRsps" opens the control tests' dummy plug-in: a program folder of
  // the test's own has it under FRSOPT32's name.
  void UseDummyPlugin() {
    const auto program = kyrtest::LinkedProgramFolder(dir_ / "program", {{"libFRSOPT32.so", KYR_DUMMY_PLUGIN}});
    setenv("KYR_PROGRAM_DIR", program.c_str(), 1);
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"}, program_dir_{"KYR_PROGRAM_DIR"};
  kyrtest::TempDir dir_;
  std::string socket_, xnctcp_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

// The YQ30 demo through its TCP front: the engine learns the NC's type
// from the discovery answer's version when it opens the device.
class ControlToolYq30 : public ControlTool {
 protected:
  std::string Machine() const override {
    return (kyrtest::SourceDir() / "resources/machines/yq30-demo.ini").string();
  }
  bool Xnctcp() const override { return true; }
};

TEST_F(ControlToolYq30, TheDeviceOpensAsAYq30) {
  const auto info = Engine({"ioctl", "GET_NC_INFO"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_EQ(info.output.rfind("ioctl GET_NC_INFO: rc=0 out=", 0), 0u) << info.output;
  const auto script = Script("open NCDataSampling\nclose\n");
  EXPECT_EQ(script.exit_code, 0) << script.output;
  EXPECT_EQ(script.output, "open NCDataSampling: rc=0\nclose: rc=0\n");
}

TEST_F(ControlTool, ControllersPrintsTheDiscoveryRecord) {
  const auto one = Engine({"controllers"});
  ASSERT_EQ(one.exit_code, 0) << one.output;
  EXPECT_EQ(one.output.rfind("127.0.0.1\t", 0), 0u) << one.output;
  EXPECT_NE(one.output.find("\tKV5-000123"), std::string::npos) << one.output;

  EXPECT_EQ(Engine({"controllers", "127.0.0.1", "--broadcast"}).exit_code, 2);
  EXPECT_EQ(Engine({"ioctl", "GET_NC_INFO", "--broadcast"}).exit_code, 2);
}

TEST_F(ControlTool, IoctlRunsOneWord) {
  const auto info = Engine({"ioctl", "GET_NC_INFO"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_EQ(info.output.rfind("ioctl GET_NC_INFO: rc=0 out=PO1=\"", 0), 0u) << info.output;
  EXPECT_NE(info.output.find("&PO3=2&"), std::string::npos) << info.output;

  const auto unknown = Engine({"ioctl", "get_nc_info"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.output, "ioctl get_nc_info: rc=4\n");
}

TEST_F(ControlTool, ARunSetsAndReadsAParameterTheNcHolds) {
  const auto set = Script(
      "# VGN1 of X up by one\n"
      "ioctl SET_NC_PARAMS PI1=2205/S1/A1,151\n"
      "ioctl GET_NC_PARAMS PI1=2205/S1/A1\n");
  ASSERT_EQ(set.exit_code, 0) << set.output;
  EXPECT_EQ(set.output,
            "ioctl SET_NC_PARAMS PI1=2205/S1/A1,151: rc=0\n"
            "ioctl GET_NC_PARAMS PI1=2205/S1/A1: rc=0 out=PO1=\"151\"\n");
  EXPECT_EQ(XVgn1(), "151\n");
  ASSERT_EQ(Script("ioctl SET_NC_PARAMS PI1=2205/S1/A1,150\n").exit_code, 0);
  EXPECT_EQ(XVgn1(), "150\n");
}

TEST_F(ControlTool, AFailedStepEndsTheRunUnlessMarked) {
  const auto ended = Script("ioctl NO_SUCH_WORD\nioctl SET_NC_PARAMS PI1=2205/S1/A1,151\n");
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.output, "ioctl NO_SUCH_WORD: rc=4\n");
  EXPECT_EQ(XVgn1(), "150\n");

  const auto went_on = Script("-ioctl NO_SUCH_WORD\n-ioctl SET_NC_PARAMS PI1=2205/S9/A1,151\nclose\n");
  EXPECT_EQ(went_on.exit_code, 0) << went_on.output;
  EXPECT_EQ(went_on.output,
            "ioctl NO_SUCH_WORD: rc=4\n"
            "ioctl SET_NC_PARAMS PI1=2205/S9/A1,151: rc=1 err=ER1=5\n"
            "close: rc=0\n");
}

TEST_F(ControlTool, ABadLineRunsNothing) {
  const auto bad = Script("ioctl SET_NC_PARAMS PI1=2205/S1/A1,151\nsleep soon\n");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.output.find("line 2: sleep takes MS"), std::string::npos) << bad.output;
  EXPECT_EQ(XVgn1(), "150\n");
  EXPECT_EQ(Engine({"run", (dir_ / "missing").string()}).exit_code, 1);
}

// A program made through the file API on the NC runs there; a local file
// written to the NC reads back byte for byte and is deleted again.
TEST_F(ControlTool, FilesOnTheNc) {
  const std::string made_program =
      "open NCPRG/4321 w\n"
      "fioctl MAKE_NC_PROGRAM PI1=\"" KYR_PRG_TEMPLATE_DIR "/CircleErrorM\"&PI5=\"$1-X\"&PI6=\"$1-Y\"&PI12=2000&PI13=10"
      "&PI14=1&PI21=0&PI103=30\n"
      "close\n";
  const auto made = Script(made_program);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const auto run = Nc({"run", "4321"});
  EXPECT_EQ(run.output, "4321 finished\n");

  const std::string bytes = "(WRITTEN)\r\nG04X0.1\r\nM30\r\n";
  kyrtest::WriteText(dir_ / "local.nc", bytes);
  const std::string copy = (dir_ / "copy.nc").string();
  const auto moved = Script("write NCPRG/4322 " + (dir_ / "local.nc").string() + "\nopen NCPRG/4322 r\nread " + copy +
                            " 7\nclose\ndelete NCPRG/4322\n-delete NCPRG/4322\n");
  ASSERT_EQ(moved.exit_code, 0) << moved.output;
  EXPECT_NE(moved.output.find(": rc=0 bytes=" + std::to_string(bytes.size()) + "\n"), std::string::npos) << moved.output;
  EXPECT_EQ(kyrtest::ReadText(copy), bytes);
  EXPECT_EQ(Nc({"ls", "M01:\\PRG\\USER\\"}).output.find("4322"), std::string::npos);
}

// A sampling run of X's speed while the step `start` runs the demo's square
// program: the program really moves X, so the sampled speed reaches its
// feed; a part system the NC lacks is refused.
TEST_F(ControlTool, ASampledRunOfAProgramStartedByTheScript) {
  const std::string stream = (dir_ / "stream.txt").string();
  const auto run = Script(
      "open NCDataSampling\n"
      "fioctl SET_NCS_TRIGGER PI1=1&PI2=1\n"
      "fioctl SET_NCS_SMPBUFF PI2=1\n"
      "fioctl SET_NCS_SMPDATA PI1=1&PI2=10&PI3=$1-X\n"
      "fioctl START_NCS\n"
      "start O1000\n"
      "poll GET_NCS_STATUS PO1=3 30\n"
      "read " + stream + "\n"
      "close\n"
      "-start O1000 8\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("start O1000: rc=0\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("start O1000 8: rc=0"), std::string::npos) << run.output;
  std::istringstream lines(kyrtest::ReadText(stream));
  std::string line;
  double fastest = 0;
  for (int n = 0; std::getline(lines, line); ++n)
    if (n >= 4) fastest = std::max(fastest, std::fabs(std::stod(line)));
  // F1000 on a 10 mm screw: 100 r/min.
  EXPECT_NEAR(fastest, 100, 5);
}

// A velocity-loop run whose first excitation waits for the operator's
// cycle start, which nobody gives: the poll says so once, and the stop word
// ends the wait at once with VGN1 as before.
TEST_F(ControlTool, APollSaysOnceThatTheRunWaitsForTheCycleStart) {
  const std::string vgn1 = XVgn1();
  const auto run = Script(
      "open VelocityLoopAdjust\n"
      "fioctl SET_VLA_SETTING PI1=\"$1-X\"&PI2=1&PI3=7\n"
      "fioctl SET_VLA_VGN_UPLIMIT PI1=\"$1-X\"&PI2=200\n"
      "fioctl START_VLA\n"
      "-poll GET_VLA_STATUS PO2=5 2\n"
      "fioctl STOP_VLA\n"
      "poll GET_VLA_STATUS PO2=5 10\n"
      "close\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::size_t said = 0;
  for (std::size_t at = 0; (at = run.output.find("waiting for the cycle start\n", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << run.output;
  EXPECT_NE(run.output.find("poll GET_VLA_STATUS PO2=5 2: rc=1 out=PO1=20&PO2=1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("poll GET_VLA_STATUS PO2=5 10: rc=0 out=PO1=0&PO2=5\n"), std::string::npos) << run.output;
  EXPECT_EQ(XVgn1(), vgn1);
}

// The test's stand-in plug-in answers the renamed size word and hands out
// its data to standard output.
TEST_F(ControlTool, APluginFile) {
  UseDummyPlugin();
  const auto run = Script("open FreqRsps\nfioctl GET_SMP_SIZE\nread -\nclose\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output,
            "open FreqRsps: rc=0\n"
            "fioctl GET_SMP_SIZE: rc=0 out=PO1=GET_FRS_SMPSIZE\n"
            "dummy sampled data\n"
            "read -: rc=0 bytes=19\n"
            "close: rc=0\n");
}

// A fresh NC data sampling file counts no samples: its header is 296 zero
// bytes (rc 51, no sampling data) and its buffer nothing. The engine gives
// no buffer address while the header counts no samples, so the run reads
// the same with the sampling buffer made by --smp-buffer and without it;
// the engine log shows the size set before the device opens.
TEST_F(ControlTool, SamplingDataOfAFreshFile) {
  const std::string header = (dir_ / "smp.hdr").string();
  const std::string buffer = (dir_ / "smp.bin").string();
  const std::string log = (dir_ / "engine.log").string();
  const std::string script = "open NCDataSampling\n-header " + header + "\nbuffer " + buffer + "\nclose\n";
  kyrtest::WriteText(dir_ / "script", script);
  for (const bool sized : {true, false}) {
    const std::string name = sized ? "with --smp-buffer" : "without --smp-buffer";
    kyrtest::WriteText(header, "stale");
    kyrtest::WriteText(buffer, "stale");
    fs::remove(log);
    std::vector<std::string> args = {"--log", log, "run", (dir_ / "script").string()};
    if (sized) args.insert(args.begin(), {"--smp-buffer", "1024"});
    const auto run = Engine(args);
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.output;
    EXPECT_EQ(run.output,
              "open NCDataSampling: rc=0\n"
              "header " + header + ": rc=51 bytes=296\n"
              "buffer " + buffer + ": rc=0 bytes=0\n"
              "close: rc=0\n")
        << name;
    EXPECT_EQ(kyrtest::ReadText(header), std::string(296, '\0')) << name;
    EXPECT_EQ(kyrtest::ReadText(buffer), "") << name;
    const std::string logged = kyrtest::ReadText(log);
    const auto set = logged.find("UI_CALL:atcmSetSmpDataBuffSize dwSize:(1024)\n");
    const auto open = logged.find("UI_CALL:atcmOpenDevice ");
    ASSERT_NE(open, std::string::npos) << logged;
    if (!sized) {
      EXPECT_EQ(set, std::string::npos) << logged;
      continue;
    }
    ASSERT_LT(set, open) << logged;
    const auto result = logged.find('\t', logged.find('\n', set)) + 1;
    EXPECT_EQ(logged.compare(result, 11, "return:(0)\n"), 0) << logged.substr(set, open - set);
  }

  // To standard output the header comes before the step's line.
  const auto out = Script("open NCDataSampling\n-header -\n");
  EXPECT_EQ(out.output, "open NCDataSampling: rc=0\n" + std::string(296, '\0') + "header -: rc=51 bytes=296\n");
}

// Only an NC data sampling file has sampling data: on another plug-in's
// file both steps fail with the engine's 76 and write nothing.
TEST_F(ControlTool, SamplingDataOfAnotherPluginFails) {
  const std::string header = (dir_ / "smp.hdr").string();
  const std::string buffer = (dir_ / "smp.bin").string();
  UseDummyPlugin();
  const auto run = Script("open FreqRsps\n-header " + header + "\n-buffer " + buffer + "\nclose\nheader -\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            "open FreqRsps: rc=0\n"
            "header " + header + ": rc=76\n"
            "buffer " + buffer + ": rc=76 err=cannot read the sampling-data header\n"
            "close: rc=0\n"
            "header -: rc=2 err=no file is open\n");
  EXPECT_FALSE(fs::exists(header));
  EXPECT_FALSE(fs::exists(buffer));
}

// --smp-buffer takes the sizes the engine takes, for the two commands that
// open their devices through it; a refusal runs nothing.
TEST_F(ControlTool, SmpBufferOption) {
  kyrtest::WriteText(dir_ / "script", "ioctl SET_NC_PARAMS PI1=2205/S1/A1,151\n");
  const std::string script = (dir_ / "script").string();
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  } kCases[] = {
      {{"--smp-buffer", "1023", "run", script}, 2, "from 1024 to 20480, not '1023'"},
      {{"--smp-buffer", "20481", "run", script}, 2, "from 1024 to 20480, not '20481'"},
      {{"--smp-buffer", "2M", "ioctl", "GET_NC_INFO"}, 2, "from 1024 to 20480, not '2M'"},
      {{"--smp-buffer", "1024", "controllers"}, 2, "--smp-buffer is for ioctl and run"},
      {{"--smp-buffer", "1024", "fr", "--axis", "$1-X"}, 2, "--smp-buffer is for ioctl and run"},
      {{"--smp-buffer", "20480", "ioctl", "GET_NC_INFO"}, 0, "ioctl GET_NC_INFO: rc=0 out="},
  };
  for (const auto& c : kCases) {
    const auto run = Engine(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.says << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_EQ(XVgn1(), "150\n");
}

// With FileSuppression 0 (a program folder of links to the real one and its
// own ROZ.ini), a program recorded in the online device's mirror reaches a
// virtual device through a backup and a restore, and the virtual device's
// backup holds the same bytes.
TEST_F(ControlTool, AMirroredProgramGoesThroughABackupIntoAVirtualDevice) {
  const fs::path program_dir = dir_ / "prog";
  fs::create_directories(program_dir);
  for (const auto& e : fs::directory_iterator(fs::path(KYR_ENGINETOOL_PROGRAM).parent_path()))
    fs::create_symlink(e.path(), program_dir / e.path().filename());
  kyrtest::WriteText(program_dir / "ROZ.ini", "[DevMgr]\nFileSuppression=0\n");
  const kyrtest::ScopedEnv program("KYR_PROGRAM_DIR", program_dir.string());
  const kyrtest::ScopedEnv documents("XDG_DOCUMENTS_DIR", (dir_ / "docs").string());
  kyrtest::WriteText(dir_ / "prog.nc", "%(TEST PROGRAM)\r\nG04X1.\r\nM30\r\n%\r\n");
  const auto run = Script("mirror NCPRG/4321 " + (dir_ / "prog.nc").string() +
                          "\nbackup online\nvirtual BENCH-1 replay\nrestore online\ndir NCPRG/\nbackup offline\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\n4321.PRG\tTEST PROGRAM\t"), std::string::npos) << run.output;
  const std::string online = kyrtest::ReadText(dir_ / "docs/Kyrolith/online");
  EXPECT_NE(online.find("DirData/NCPRG/4321.PRG"), std::string::npos);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "docs/Kyrolith/offline"), online);
}

// A signal during a long poll ends it at once; the device is closed and the
// run ends with 1.
TEST_F(ControlTool, ASignalEndsTheRunAndClosesTheDevice) {
  kyrtest::WriteText(dir_ / "script", "ioctl GET_NC_STATUS\npoll GET_NC_STATUS PO1=NEVER 600\n");
  kyrtest::LineProcess run(EngineArgs({"run", (dir_ / "script").string()}));
  EXPECT_EQ(run.Line().rfind("ioctl GET_NC_STATUS: rc=0 out=PO1=\"", 0), 0u);
  // A signal between two steps ends the run before the next; this one is
  // meant to come while the poll waits.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.Signal(SIGTERM);
  const std::string polled = run.Line();
  EXPECT_NE(polled.find(": rc=1 out=PO1=\""), std::string::npos) << polled;
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_EQ(Engine({"ioctl", "GET_NC_STATUS"}).exit_code, 0);
}

}  // namespace
