// The shipped templates, each made with the parameters its caller sends for
// the demo machine's X and Y into an NC program of a kyr-ncsim the test
// starts, run on the simulated machine to their end without an NC alarm;
// each uses no parameter its caller does not send, and the closed paths end
// where they started.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsMakePrg/atmp.h"
#include "atsif/atsif.h"
#include "kvo/kvocfg.h"
#include "testsupport/test_support.h"

namespace {

struct Made {
  const char* template_name;
  const char* program;
  std::string input;  // after PI1, as the caller builds it
  std::set<int> sent;
  bool closed = false;  // a closed path: X and Y end where they started
};

const std::set<int> kRecip = {5, 7, 8, 10, 11, 12, 16, 103, 104};
const std::set<int> kCircle = {5, 6, 8, 12, 13, 14, 21, 103, 104};
const std::set<int> kLostMotion = {5, 6, 8, 12, 13, 21, 103, 104};
const std::set<int> kEnd = {103};
const std::set<int> kCAxis = {5, 7, 8, 9, 10, 11, 12, 103, 104};
const std::set<int> kSpindleSpeed = {5, 10, 17, 100, 101, 103};
const std::set<int> kOrientRotating = {5, 14, 17, 21, 100, 102, 103};
const std::set<int> kOrientStop = {5, 17, 100, 101, 102, 103};
const std::set<int> kPath = {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 21, 103, 104};
const std::set<int> kPathWithRadius = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 21, 103, 104};

const Made kMade[] = {
    {"NCAxisRecip", "O5001", "PI5=\"$1-X\"&PI7=1&PI8=1&PI10=0.5&PI11=20&PI12=3000&PI16=0&PI103=30&PI104=21", kRecip},
    {"NCAxisRecip", "O5002", "PI5=\"$1-Y\"&PI7=0&PI8=0&PI10=0&PI11=-5.&PI12=1000&PI16=1&PI103=30&PI104=21", kRecip},
    {"CircleErrorM", "O5003", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=1&PI12=2000&PI13=10&PI14=2&PI21=0&PI103=30&PI104=21",
     kCircle, true},
    {"CircleErrorL", "O5004", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=0&PI12=3000&PI13=5.5&PI14=1&PI21=1&PI103=30&PI104=21",
     kCircle, true},
    {"LostmotionL1M", "99999996", "PI103=30", kEnd},
    {"LostmotionL2M", "99999997", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=0&PI12=600&PI13=10&PI21=0&PI103=30&PI104=21",
     kLostMotion},
    {"LostmotionH1M", "99999998", "PI103=30", kEnd},
    {"LostmotionH2M", "99999999", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=1&PI12=3000&PI13=10&PI21=1&PI103=30&PI104=21",
     kLostMotion},
    {"LostmotionL1L", "O5011", "PI103=30", kEnd},
    {"LostmotionL2L", "O5012", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=1&PI12=600&PI13=10&PI21=1&PI103=30&PI104=21",
     kLostMotion},
    {"LostmotionH1L", "O5013", "PI103=30", kEnd},
    {"LostmotionH2L", "O5014", "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI8=0&PI12=3000&PI13=10&PI21=0&PI103=30&PI104=21",
     kLostMotion},
    {"PEND", "O5020", "PI103=30", kEnd},
    {"SPC", "O5021", "PI5=\"$1-Z\"&PI7=1&PI8=1&PI11=30&PI12=2000&PI9=1&PI10=0.5&PI103=30&PI104=21", kCAxis},
    {"SpRecip1", "O5022", "PI5=\"S1\"&PI17=1000&PI10=2&PI100=3&PI101=5&PI103=30", kSpindleSpeed},
    {"SpRecip2", "O5023", "PI5=\"S1\"&PI17=500&PI10=1&PI100=4&PI101=5&PI103=30", kSpindleSpeed},
    {"Ori1", "O5024", "PI5=\"S1\"&PI17=500&PI21=0&PI14=2&PI100=3&PI102=19&PI103=30", kOrientRotating},
    {"Ori11", "O5025", "PI5=\"S1\"&PI17=300&PI14=1&PI100=3&PI102=19&PI103=30", kOrientRotating},
    {"Ori12", "O5026", "PI5=\"S1\"&PI17=300&PI14=3&PI100=4&PI102=19&PI103=30", kOrientRotating},
    {"Ori21", "O5027", "PI5=\"S1\"&PI17=30&PI100=3&PI101=5&PI102=19&PI103=30", kOrientStop},
    {"ArbitraryPathWithoutRad", "O5029",
     "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI7=1&PI8=1&PI12=2000&PI11=20.000000&PI9=1&PI10=0.2&PI21=0&PI16=0&PI14=1&PI103=30&PI104=21",
     kPath, true},
    // Clockwise and counter-clockwise laps, the reversed axis pair (the
    // caller's plane code inverts the direction), rapid sides between the
    // arcs, and sides of length 0 (the side twice the radius).
    {"ArbitraryPathWithRad", "O5030",
     "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI7=1&PI8=1&PI12=2000&PI11=20.000000&PI13=5&PI9=1&PI10=0.2&PI21=0&PI16=0&PI14=2&PI103=30&"
     "PI104=21",
     kPathWithRadius, true},
    {"ArbitraryPathWithRad", "O5031",
     "PI5=\"$1-X\"&PI6=\"$1-Y\"&PI7=1&PI8=0&PI12=1500&PI11=12.500000&PI13=3.75&PI9=0&PI10=0&PI21=1&PI16=1&PI14=1&PI103=30&"
     "PI104=21",
     kPathWithRadius, true},
    {"ArbitraryPathWithRad", "O5032",
     "PI5=\"$1-Y\"&PI6=\"$1-X\"&PI7=0&PI8=1&PI12=3000&PI11=0.000000&PI13=10&PI9=1&PI10=0.1&PI21=1&PI16=0&PI14=1&PI103=30&"
     "PI104=21",
     kPathWithRadius, true},
    {"Ori22", "O5028", "PI5=\"S1\"&PI17=30&PI100=3&PI101=5&PI102=19&PI103=30", kOrientStop},
};

class TemplatesRun : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nWireTimeout=5000\n");
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("tunemp-run").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path(), {}), "--socket",
                                 socket_, "--fs", (dir_ / "fs").string(), "--discovery-port", "0", "--speed", "max",
                                 "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    kvocfgReload();
    std::int32_t error = 0;
    device_ = dvOpenDevice("127.0.0.1", &error);
    ASSERT_NE(device_, 0u) << error;
    dvSetTypeName(device_, "ZK500W");
  }
  void TearDown() override {
    if (device_ != 0) {
      atsifNcQuit(device_);
      dvCloseDevice(device_);
    }
  }

  static std::string Template(const char* name) { return std::string(KYR_PRG_TEMPLATE_DIR "/") + name; }

  // The program made into NCPRG/NAME as the file API writes one: the old
  // program deleted, a new one created and written, closed.
  std::string MakeProgram(const Made& m) {
    const std::string nc_name = std::string("NCPRG/") + m.program;
    std::int32_t error = 0, nc = 0;
    const ATS_HANDLE file = dvOpenFile(device_, nc_name.c_str(), "w", &error);
    if (file == 0) return "no file record";
    atsifDeleteFile(file, nc_name.c_str());
    std::string failure;
    if (atsifCreateFile(file, nc_name.c_str(), &nc) != 0) {
      failure = "cannot create " + nc_name;
    } else {
      dvSetNCFileHandle(file, nc);
      char errors[kAtmpErrorTextSize] = {};
      const std::string input = "PI1=\"" + Template(m.template_name) + "\"&" + m.input;
      const std::int32_t rc = atmpMakeNCPrg(file, input.c_str(), errors);
      if (atsifCloseFile(file, nc) != 0) failure = "cannot close " + nc_name;
      if (rc != 0) failure = "result " + std::to_string(rc) + " " + errors;
    }
    dvCloseFile(file);
    return failure;
  }

  // The command positions of X and Y (serial axes 1 and 2) in the NC's
  // units of 0.05 um: the first record of a short sampling at rest.
  std::optional<std::pair<long long, long long>> Position() {
    const auto sample = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "sample", "1:pcmd", "2:pcmd"});
    if (sample.exit_code != 0) return ADD_FAILURE() << sample.output, std::nullopt;
    const std::string file = (dir_ / "fs" / "M01" / "LOG" / "NCSAMP.BIN").string();
    const auto columns = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "columns", file});
    std::istringstream lines(columns.output);
    std::string header;
    long long x = 0, y = 0;
    if (columns.exit_code != 0 || !std::getline(lines, header) || !(lines >> x >> y))
      return ADD_FAILURE() << columns.output.substr(0, 200), std::nullopt;
    return std::make_pair(x, y);
  }

  kyrtest::ProcessResult Run(const char* program) {
    return kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "run", program});
  }

  std::set<int> Used(const char* name) {
    std::int32_t error = 0;
    const ATS_HANDLE file = dvOpenFile(device_, "NCPRG/O1", nullptr, &error);
    char out[kAtmpPiListSize] = {};
    const std::string input = "PI1=\"" + Template(name) + "\"";
    EXPECT_EQ(atmpGetPiList(file, input.c_str(), out, nullptr), 0) << name;
    dvCloseFile(file);
    std::set<int> used;
    const std::string list(out);
    for (std::size_t at = list.find("=\"PI"); at != std::string::npos; at = list.find("=\"PI", at + 1))
      used.insert(std::stoi(list.substr(at + 4)));
    return used;
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      ncwire_{"KYR_NCWIRE"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
  ATS_HANDLE device_ = 0;
};

TEST_F(TemplatesRun, EveryTemplateRunsToItsEnd) {
  std::set<std::string> covered;
  for (const Made& m : kMade) {
    SCOPED_TRACE(m.template_name);
    covered.insert(m.template_name);
    for (const int n : Used(m.template_name)) EXPECT_TRUE(m.sent.count(n)) << "PI" << n << " is not sent";
    ASSERT_EQ(MakeProgram(m), "");
    const auto r = Run(m.program);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, std::string(m.program) + " finished\n");
    if (!m.closed) continue;
    // Run once more from where it ended: the second run ends where it
    // started, within the interpolator's rounding (a few units of 0.05 um).
    // Both ends are reached from the same side, so that the drives'
    // backlash compensation is the same in both command positions.
    const auto start = Position();
    EXPECT_EQ(Run(m.program).exit_code, 0);
    const auto end = Position();
    ASSERT_TRUE(start && end);
    EXPECT_LE(std::llabs(end->first - start->first), 4) << "X from " << start->first << " to " << end->first;
    EXPECT_LE(std::llabs(end->second - start->second), 4) << "Y from " << start->second << " to " << end->second;
  }
  // Every template the build ships is among them.
  for (const auto& entry : std::filesystem::directory_iterator(KYR_PRG_TEMPLATE_DIR))
    EXPECT_TRUE(covered.count(entry.path().filename().string())) << entry.path();
}

}  // namespace
