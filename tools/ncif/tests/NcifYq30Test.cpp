// ncif on a YQ30 machine as a user runs it: kyr-ncsim with the YQ30 demo
// machine and its TCP front, the engine reached through --xnctcp. The texts
// the engine makes of the numbers the NC keeps are checked against an
// independent computation in python of the same raw values, written with
// nctool's own road to the NC.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

// Two clients share one simulator. Ncif goes through the engine, whose texts are under test, and
// Nctool writes raw values without it. Both find the NC through endpoint_, which SetUp reads from
// the simulator's output, so neither may be called before SetUp is through.
class NcifYq30 : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the simulator starts, so that it and the later ncif and nctool processes inherit
    // the same values.
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("ncifyq").c_str(), 1);
    // The port is given as 0, so the number in use is known only from the endpoint the simulator
    // prints.
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", (kyrtest::SourceDir() / "resources/machines/yq30-demo.ini").string(),
        "--fs", (dir_ / "fs").string(), "--xnctcp-port", "0", "--discovery-port", "0", "--print-endpoints"});
    // At most four lines are read, and reading stops at the first match. Asking for more lines
    // than the simulator prints could leave the test waiting.
    for (int i = 0; i < 4 && endpoint_.empty(); ++i) {
      const std::string line = ncsim_->Line();
      // The prefix with its blank is seven characters long, so substr(7) leaves the bare endpoint.
      if (line.rfind("xnctcp ", 0) == 0) endpoint_ = line.substr(7);
    }
    ASSERT_FALSE(endpoint_.empty()) << "kyr-ncsim printed no xnctcp endpoint";
  }
  kyrtest::ProcessResult Ncif(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCIF_PROGRAM, "--xnctcp", endpoint_});
    return kyrtest::RunProcess(args);
  }
  kyrtest::ProcessResult Nctool(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--xnctcp=" + endpoint_});
    return kyrtest::RunProcess(args);
  }
  // Declared first and so destroyed last, after the simulator and the folder are gone.
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      port_{"KYR_NC_PORT"};
  kyrtest::TempDir dir_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
  std::string endpoint_;
};

// One machine serves the whole test, so the steps build on each other: O5000 is put, fetched and
// deleted, and each parameter is read after it was written.
TEST_F(NcifYq30, LayoutFilesAndParameters) {
  const auto layout = Ncif({"--type", "YQ30", "layout"});
  ASSERT_EQ(layout.exit_code, 0) << layout.output;
  EXPECT_EQ(layout.output,
            "systems 3\nsystem 1 axes 3\nsystem 2 axes 0\nsystem 3 axes 1\nplc-available 1\nspindle-available 1\n");
  // The axes with the description's drive, motor and detector, and the
  // state, through the YQ30 rows.
  EXPECT_EQ(Ncif({"axes"}).output,
            "1\t1\t1\t$1-X\tQVD-15A\tQVM-081\tQVE-22\n1\t2\t2\t$1-Y\tQVD-15A\tQVM-081\tQVE-22\n"
            "1\t3\t3\t$1-Z\tQVD-25A\tQVM-161\tQVE-22\n3\t1\t4\tS1\tQVS-37A\tQVP-110\tQVE-31\n");
  // Item 103 of spindle 1 is the motor column of the S1 line above, and item 104 of axis 3 on the
  // next line is the detector column of $1-Z.
  EXPECT_EQ(Ncif({"sp-info", "1", "103"}).output, "QVP-110\n");
  EXPECT_EQ(Ncif({"sv-info", "1", "3", "104"}).output, "QVE-22\n");
  EXPECT_EQ(Ncif({"state", "1"}).output, "mode MEM\ncondition RDY\nready 0x0\n");
  EXPECT_EQ(Ncif({"find", "$1-Z"}).output, "1 3\n");
  const auto ls = Ncif({"ls", "NCPRG/"});
  ASSERT_EQ(ls.exit_code, 0) << ls.output;
  // This NC lists names alone. The three tabs stay, so size, date and comment are empty fields and
  // not missing ones.
  EXPECT_EQ(ls.output, "O3000\t\t\t\nO3100\t\t\t\n");
  std::string bytes(2500, '\0');
  // Each third byte is zero and the others are the low eight bits of i * 7: 7 and 14 for i = 1 and
  // 2, and 3 for i = 37, as 259 - 256 = 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 3 == 0 ? 0 : i * 7);
  kyrtest::WriteText(dir_ / "up.bin", bytes);
  ASSERT_EQ(Ncif({"put", (dir_ / "up.bin").string(), "NCPRG/O5000"}).exit_code, 0);
  ASSERT_EQ(Ncif({"get", "NCPRG/O5000", (dir_ / "down.bin").string()}).exit_code, 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "down.bin"), bytes);
  EXPECT_EQ(Ncif({"rm", "NCPRG/O5000"}).exit_code, 0);
  // The second delete finds nothing, which also proves that the first one took the program off the
  // NC.
  EXPECT_EQ(Ncif({"rm", "NCPRG/O5000"}).output, "atsif result 20\n");
  EXPECT_EQ(Ncif({"nc-get", "1", "0", "1026"}).output, "X\n");
  ASSERT_EQ(Ncif({"sv-set", "1", "1", "VGN1", "210"}).exit_code, 0);
  EXPECT_EQ(Ncif({"sv-get", "1", "1", "VGN1"}).output, "210\n");
  ASSERT_EQ(Ncif({"nc-set", "1", "1", "2001", "25000"}).exit_code, 0);
  EXPECT_EQ(Ncif({"nc-get", "1", "1", "2001"}).output, "25000\n");
}

// The conversions: binary (1281), hexadecimal (1021), hundredths (2017) and
// the axis scale (2013) of the demo machine's axis X (unit B, c = 0, n = 0,
// u = 0: a divisor of 2000 and three decimals).
constexpr const char* kReference = R"PY(
import math, sys
for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    kind, raw = line.split()
    v = int(raw)
    if kind == "binary":
        print(format(v & 0xFF, "b").zfill(8))
    elif kind == "hex":
        print(format(v & 0xFFFFFFFF, "x").zfill(4))
    elif kind == "hundredths":
        print("%.2f" % (v / 100))
    elif kind == "scaled":
        print("%.3f" % (math.floor(v / 2000 * 1000 + 0.5) / 1000))
)PY";

// nctool writes each raw value, ncif reads it back as text, and python computes the same text from
// the raw value alone. The two texts are built up in the same order and compared once at the end.
TEST_F(NcifYq30, ConvertedTextsMatchAnIndependentComputation) {
  bool required = false;
  // Where python is required its absence fails the test; elsewhere the test is skipped, so a run
  // without python does not count as a pass.
  if (const auto missing = kyrtest::MissingPython({}, &required)) {
    if (required) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  // One parameter under both of its addresses: ncif uses number, nctool uses area and subsection.
  // In these rows the subsection is 40000 plus the number, so 2013 is 42013.
  struct Row {
    const char* kind;
    const char* number;  // the NC parameter ncif reads
    const char* area;
    const char* subsection;
    // "0" means no axis. ncif is given the 0 as it is, while nctool gets no --axis option at all.
    const char* axis;
    const char* type;
  };
  // The rows go with the lists in kRaws by position, so a new row needs its list at the same
  // place.
  const Row kRows[] = {{"binary", "1281", "1", "41281", "0", "int8"},
                       {"hex", "1021", "2", "41021", "1", "int32"},
                       {"hundredths", "2017", "2", "42017", "1", "int16"},
                       {"scaled", "2013", "2", "42013", "1", "int32"}};
  // Chosen for the edges of each form: -86 is the byte 10101010, 26 is padded to 001a while 74565
  // needs five digits, 5 hundredths are 0.05, and 30000 / 2000 is 15.000. A scaled 1 is 0.0005,
  // which rounds up to 0.001.
  const std::vector<std::vector<const char*>> kRaws = {{"0", "1", "5", "127", "-1", "-86"},
                                                       {"0", "26", "43981", "74565", "-1"},
                                                       {"0", "150", "-250", "32767", "-32768", "5"},
                                                       {"0", "30000", "-12345", "1", "2147483647", "-3"}};
  std::string input, engine;
  for (std::size_t r = 0; r < std::size(kRows); ++r) {
    const Row& row = kRows[r];
    for (const char* raw : kRaws[r]) {
      std::vector<std::string> write = {"write", row.area, row.subsection, raw, "--system=1",
                                        std::string("--type=") + row.type};
      // The option is left out for the parameter that belongs to no axis.
      if (std::string(row.axis) != "0") write.push_back(std::string("--axis=") + row.axis);
      const auto w = Nctool(write);
      ASSERT_EQ(w.exit_code, 0) << row.kind << " " << raw << ": " << w.output;
      // Read right after its write, as the next value of the row goes to the same place and
      // replaces this one.
      const auto read = Ncif({"nc-get", "1", row.axis, row.number});
      ASSERT_EQ(read.exit_code, 0) << row.kind << " " << raw << ": " << read.output;
      engine += read.output;
      // Added only after both programs succeeded, so line n of input always belongs to line n of
      // engine.
      input += std::string(row.kind) + " " + raw + "\n";
    }
  }
  kyrtest::WriteText(dir_ / "raw.txt", input);
  // The script stands between single quotes in the shell command, so it must not contain a single
  // quote itself.
  const auto python = kyrtest::RunProcess({"/bin/sh", "-c", "/usr/bin/python3 -c '" + std::string(kReference) +
                                                                "' < " + (dir_ / "raw.txt").string()});
  ASSERT_EQ(python.exit_code, 0) << python.output;
  // Both sides hold 23 lines, each with its line break, so a missing line or a stray blank counts
  // as a difference too.
  EXPECT_EQ(engine, python.output);
}

}  // namespace
