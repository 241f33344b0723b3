// nctool as a user runs it, against a kyr-ncsim of the demo machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "testsupport/test_support.h"

namespace {

class NcTool : public testing::Test {
 protected:
  kyrtest::ScopedEnv config_{"KYR_KVOCFG"}, namespace_{"KYR_IPC_NAMESPACE"};
  std::string Machine(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    return kyrtest::DemoMachine(dir_.path(), changes);
  }
  void SetUp() override { Start(Machine()); }
  void Start(const std::string& machine) {
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    // No configuration file: machine 1 is served by the socket of --ncwire.
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("nctool").c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--discovery-port", "0",
                                 "--machine", machine, "--socket", socket_, "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok());
  }
  kyrtest::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(NcTool, ReadsTheDemoMachine) {
  const auto info = Run({"info"});
  ASSERT_EQ(info.exit_code, 0) << info.output;
  EXPECT_EQ(info.output,
            "family ZK5\nsoftware version C1ZK5-0150K000-D0\nsystem 1 axes X,Y,Z\nsystem 2 axes B\n");
  const auto names = Run({"read", "127", "1", "--system=1", "--axes=1,2,3", "--type=text"});
  EXPECT_EQ(names.output, "X\nY\nZ\n");
  EXPECT_EQ(Run({"write", "40", "4", "250", "--axis=1", "--type=int16"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "4", "--axis=1", "--type=int16"}).output, "250\n");
  const auto missing = Run({"read", "9999", "1"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("0x8004019D (the NC cannot read the item: no such item)"), std::string::npos)
      << missing.output;
  EXPECT_EQ(Run({"read", "x", "1"}).exit_code, 2);
  EXPECT_EQ(Run({"frobnicate"}).exit_code, 2);
}

TEST_F(NcTool, MebibyteFileRoundTrip) {
  std::string data(1 << 20, '\0');
  std::mt19937 random(7);
  for (auto& c : data) c = static_cast<char>(random());
  kyrtest::WriteText(dir_ / "big.bin", data);
  const auto put = Run({"put", (dir_ / "big.bin").string(), "M01:\\PRG\\USER\\BIG.BIN"});
  ASSERT_EQ(put.exit_code, 0) << put.output;
  const auto ls = Run({"ls", "M01:\\PRG\\USER\\"});
  EXPECT_NE(ls.output.find("   1048576 "), std::string::npos) << ls.output;
  const auto get = Run({"get", "M01:\\PRG\\USER\\BIG.BIN", (dir_ / "back.bin").string()});
  ASSERT_EQ(get.exit_code, 0) << get.output;
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "back.bin") == data) << "byte for byte";

  // A failed get leaves an existing local file as it was.
  kyrtest::WriteText(dir_ / "keep.bin", "keep");
  EXPECT_EQ(Run({"get", "M01:\\PRG\\USER\\NONE", (dir_ / "keep.bin").string()}).exit_code, 1);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "keep.bin"), "keep");
}

// The parameter file is written as the NC's parameters stand when it is
// read: a servo parameter written through the NC shows in the next copy.
TEST_F(NcTool, TheParameterFileShowsTheParametersAsTheyAreNow) {
  const auto first = Run({"get", "M01:\\PRM\\ALL.PRM", (dir_ / "a.prm").string()});
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const std::string before = kyrtest::ReadText(dir_ / "a.prm");
  EXPECT_EQ(before.rfind("%\r\n$1\r\n", 0), 0u) << before.substr(0, 40);
  EXPECT_EQ(before.back(), '%');
  EXPECT_NE(before.find("\r\n$2\r\n"), std::string::npos);
  EXPECT_NE(before.find("\r\nSV005 X 150\r\n"), std::string::npos);
  EXPECT_NE(before.find("\r\nSP001 S1 "), std::string::npos);

  ASSERT_EQ(Run({"write", "40", "4", "250", "--axis=1", "--type=int16"}).exit_code, 0);  // SV005 of X
  ASSERT_EQ(Run({"get", "M01:\\PRM\\ALL.PRM", (dir_ / "b.prm").string()}).exit_code, 0);
  const std::string after = kyrtest::ReadText(dir_ / "b.prm");
  EXPECT_NE(after.find("\r\nSV005 X 250\r\n"), std::string::npos);
  EXPECT_EQ(after.find("\r\nSV005 X 150\r\n"), std::string::npos);
  const auto ls = Run({"ls", "M01:\\PRM\\"});
  EXPECT_NE(ls.output.find("ALL.PRM"), std::string::npos) << ls.output;
  EXPECT_EQ(ls.output.find(".partial"), std::string::npos) << ls.output;
}

TEST_F(NcTool, NoAnswerOnceTheNcIsGone) {
  ncsim_->Stop();
  const auto info = Run({"info"});
  EXPECT_EQ(info.exit_code, 1);
  EXPECT_NE(info.output.find("did not answer (0x81000110)"), std::string::npos) << info.output;
}

}  // namespace

namespace {

TEST_F(NcTool, RunsAProgramAndASamplingAndPrintsItsColumns) {
  kyrtest::WriteText(dir_ / "O3000", "G91 G01 X0.2 F600\nM30\n");
  ASSERT_EQ(Run({"put", (dir_ / "O3000").string(), "M01:\\PRG\\USER\\O3000"}).exit_code, 0);
  const auto run = Run({"run", "O3000", "--system=1"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "O3000 finished\n");
  EXPECT_EQ(Run({"read", "1300", "5", "--system=1"}).output, "2\n");  // the program has run

  kyrtest::WriteText(dir_ / "O3001", "G01 X5 Q1 F600\n");
  ASSERT_EQ(Run({"put", (dir_ / "O3001").string(), "M01:\\PRG\\USER\\O3001"}).exit_code, 0);
  const auto alarm = Run({"run", "O3001", "--system=1"});
  EXPECT_EQ(alarm.exit_code, 1);
  EXPECT_NE(alarm.output.find("NC alarm: address Q"), std::string::npos) << alarm.output;

  const auto sample = Run({"sample", "1:pfb", "1:vfb", "--period=2"});
  ASSERT_EQ(sample.exit_code, 0) << sample.output;
  EXPECT_EQ(sample.output, "1024 records in M01:\\LOG\\NCSAMP.BIN\n");
  ASSERT_EQ(Run({"get", "M01:\\LOG\\NCSAMP.BIN", (dir_ / "s.bin").string()}).exit_code, 0);
  const auto columns = Run({"columns", (dir_ / "s.bin").string()});
  ASSERT_EQ(columns.exit_code, 0) << columns.output;
  // Two sampling cycles of 16 ticks (the demo's cycle exponent 7).
  const std::string header = "# period 32 ticks, 2 channels: 0x1000301 0x1001101\n";
  ASSERT_EQ(columns.output.rfind(header, 0), 0u) << columns.output.substr(0, 200);
  // X has settled at 0.2 mm plus the backlash compensation of 2 µm (4,040
  // units of 0.05 µm) by the last record; the first depends on how soon the
  // sampling followed the run in wall time.
  const auto last = columns.output.rfind('\n', columns.output.size() - 2) + 1;
  EXPECT_NEAR(std::stod(columns.output.substr(last)), 4040, 10) << columns.output.substr(last);
  EXPECT_EQ(std::count(columns.output.begin(), columns.output.end(), '\n'), 1025);
  EXPECT_EQ(Run({"sample", "1:speed"}).exit_code, 2);
}

}  // namespace

namespace {

// A write of several axes carries one value per axis, each where the NC
// reads it: every axis reads back what it was given, in the order of --axes.
TEST_F(NcTool, WritesOneValuePerAxis) {
  const auto four = Run({"write", "40", "4", "--axes=1,2,3,4", "--type=int16", "40", "41", "42", "43"});
  ASSERT_EQ(four.exit_code, 0) << four.output;
  EXPECT_EQ(Run({"read", "40", "4", "--axes=1,2,3,4", "--type=int16"}).output, "40\n41\n42\n43\n");
  ASSERT_EQ(Run({"write", "40", "4", "--axes=3,1", "--type=int16", "7", "9"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "4", "--axes=1,2,3,4", "--type=int16"}).output, "9\n41\n7\n43\n");
  EXPECT_EQ(Run({"read", "40", "4", "--axes=3,1", "--type=int16"}).output, "7\n9\n");
  // Each type's values lie at its own width in the buffer.
  ASSERT_EQ(Run({"write", "40", "5", "--axes=4,2", "--type=int32", "123", "-45"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "5", "--axes=1,2,3,4", "--type=int16"}).output, "0\n-45\n0\n123\n");
  ASSERT_EQ(Run({"write", "40", "5", "--axes=4,2", "--type=double", "1", "2"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "5", "--axes=2,4", "--type=double"}).output, "2\n1\n");

  // A count that does not match the axes, or a value outside its type's
  // range, is refused before anything is written.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"write", "40", "4", "--axes=1,2,3,4", "--type=int16", "40"}, "--axes names 4 axes: give 4 values"},
      {{"write", "40", "4", "--axes=1,2", "--type=int16", "1", "2", "3"}, "give 2 values"},
      {{"write", "40", "4", "--axis=1", "--type=int16", "1", "2"}, "write takes one VALUE"},
      {{"write", "40", "4", "--axes=1,1", "--type=int16", "1", "2"}, "--axes must list different axes"},
      {{"write", "40", "4", "--axes=1,2", "--type=int16", "5", "99999"}, "\"99999\" is not a whole number from -32768 to 32767"},
      {{"write", "40", "4", "--axis=1", "--type=int16", "-32769"}, "from -32768 to 32767"},
      {{"write", "40", "4", "--axis=1", "--type=int8", "128"}, "from -128 to 127"},
      {{"write", "40", "4", "--axis=1", "--type=int32", "2147483648"}, "from -2147483648 to 2147483647"},
      {{"write", "40", "4", "--axis=1", "--type=double", "nan"}, "not a finite number"},
      {{"write", "40", "4", "--axis=1", "--type=double", "inf"}, "not a finite number"},
  };
  for (const auto& c : refused) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.message;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_EQ(Run({"read", "40", "4", "--axes=1,2,3,4", "--type=int16"}).output, "9\n41\n7\n43\n");
  EXPECT_EQ(Run({"write", "40", "4", "--axis=1", "--type=int16", "-32768"}).exit_code, 0);
  EXPECT_EQ(Run({"read", "40", "4", "--axis=1", "--type=int16"}).output, "-32768\n");
}

TEST_F(NcTool, RemovesAndRenamesNcFiles) {
  kyrtest::WriteText(dir_ / "O100", "G04 X1\nM30\n");
  ASSERT_EQ(Run({"put", (dir_ / "O100").string(), "M01:\\PRG\\USER\\O100"}).exit_code, 0);
  const auto mv = Run({"mv", "M01:\\PRG\\USER\\O100", "M01:\\PRG\\USER\\O200"});
  ASSERT_EQ(mv.exit_code, 0) << mv.output;
  auto ls = Run({"ls", "M01:\\PRG\\USER\\"});
  EXPECT_NE(ls.output.find(" O200\n"), std::string::npos) << ls.output;
  EXPECT_EQ(ls.output.find(" O100\n"), std::string::npos) << ls.output;
  ASSERT_EQ(Run({"get", "M01:\\PRG\\USER\\O200", (dir_ / "back").string()}).exit_code, 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "back"), "G04 X1\nM30\n");
  const auto rm = Run({"rm", "M01:\\PRG\\USER\\O200"});
  ASSERT_EQ(rm.exit_code, 0) << rm.output;
  ls = Run({"ls", "M01:\\PRG\\USER\\"});
  EXPECT_EQ(ls.output.find(" O200\n"), std::string::npos) << ls.output;
  const auto again = Run({"rm", "M01:\\PRG\\USER\\O200"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.output.find("0x80030801 (remove: no such file or folder)"), std::string::npos) << again.output;
  EXPECT_EQ(Run({"rm"}).exit_code, 2);
}

// A name the NC lists with a TAB or another control character is printed
// escaped: it never starts another column or moves the terminal's cursor.
TEST_F(NcTool, ListingNamesAreEscaped) {
  kyrtest::WriteText(dir_ / "one", "M30\n");
  for (const char* name : {"A\tB.PRG", "C\x1b[2JD.PRG"})
    ASSERT_EQ(Run({"put", (dir_ / "one").string(), std::string("M01:\\PRG\\USER\\") + name}).exit_code, 0) << name;
  const auto ls = Run({"ls", "M01:\\PRG\\USER\\"});
  ASSERT_EQ(ls.exit_code, 0) << ls.output;
  EXPECT_NE(ls.output.find(" A\\x09B.PRG\n"), std::string::npos) << ls.output;
  EXPECT_NE(ls.output.find(" C\\x1B[2JD.PRG\n"), std::string::npos) << ls.output;
  EXPECT_EQ(ls.output.find_first_of("\t\x1b"), std::string::npos) << ls.output;
}

// Local files and command lines: a folder is no sampling file, columns reads
// no NC (so --xnctcp does not refuse it), and a port that xnctcp cannot
// register is named as the reason.
TEST_F(NcTool, LocalFilesAndEndpoints) {
  const auto folder = Run({"columns", dir_.path().string()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_NE(folder.output.find("Is a directory (errno 21)"), std::string::npos) << folder.output;
  const auto missing = Run({"columns", (dir_ / "none.bin").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("No such file or directory"), std::string::npos) << missing.output;
  std::string file(1250 + 16, '\0');
  file[82] = 2;
  kyrtest::WriteText(dir_ / "s.bin", file);
  const auto columns = Run({"--xnctcp=127.0.0.1:9", "columns", (dir_ / "s.bin").string()});
  EXPECT_EQ(columns.exit_code, 0) << columns.output;
  EXPECT_EQ(columns.output.rfind("# period 0 ticks, 2 channels:", 0), 0u) << columns.output;
  const auto port = Run({"--xnctcp=127.0.0.1:1", "info"});
  EXPECT_EQ(port.exit_code, 2);
  EXPECT_NE(port.output.find("the request port must be 2 or more"), std::string::npos) << port.output;
  EXPECT_NE(Run({"--xnctcp=127.0.0.1:x", "info"}).output.find("\"x\" is no port"), std::string::npos);
}

// A sampling file longer than one block of records prints every record as
// it stands; a file cut inside a record prints nothing but the error.
TEST_F(NcTool, ColumnsOfALongFile) {
  const int records = 40000, channels = 3;
  std::string file(1250, '\0');
  file[82] = channels;
  std::string expected;
  for (int r = 0; r < records; ++r)
    for (int c = 0; c < channels; ++c) {
      const std::int64_t v = r == 7 && c == 1 ? INT64_MIN : (r * 1000003LL - 5000000) * (c + 1);
      file.append(reinterpret_cast<const char*>(&v), 8);
      expected += (c ? "\t" : "") + std::to_string(v) + (c == channels - 1 ? "\n" : "");
    }
  kyrtest::WriteText(dir_ / "long.bin", file);
  const auto columns = Run({"columns", (dir_ / "long.bin").string()});
  ASSERT_EQ(columns.exit_code, 0) << columns.output.substr(0, 200);
  const auto body = columns.output.find('\n') + 1;
  EXPECT_EQ(columns.output.substr(0, body), "# period 0 ticks, 3 channels: 0x0000000 0x0000000 0x0000000\n");
  EXPECT_TRUE(columns.output.substr(body) == expected) << columns.output.size() << " " << body + expected.size();

  file.pop_back();
  kyrtest::WriteText(dir_ / "cut.bin", file);
  const auto cut = Run({"columns", (dir_ / "cut.bin").string()});
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_EQ(cut.output.find("# period"), std::string::npos);
  EXPECT_NE(cut.output.find("the records are cut short"), std::string::npos) << cut.output;
}

// A put that fails part-way (the NC disk fills up) removes the incomplete
// file from the NC, and says so.
class NcToolSmallDisk : public NcTool {
 protected:
  void SetUp() override { Start(Machine({{"DiskSize", "262144"}})); }
};

TEST_F(NcToolSmallDisk, FailedPutLeavesNoPartialFile) {
  std::string data(1 << 20, 'x');
  kyrtest::WriteText(dir_ / "big.bin", data);
  const auto put = Run({"put", (dir_ / "big.bin").string(), "M01:\\PRG\\USER\\BIG.BIN"});
  EXPECT_EQ(put.exit_code, 1);
  EXPECT_NE(put.output.find("(write: the NC disk is full)"), std::string::npos) << put.output;
  EXPECT_NE(put.output.find("the incomplete file was removed from the NC"), std::string::npos) << put.output;
  const auto ls = Run({"ls", "M01:\\PRG\\USER\\"});
  EXPECT_EQ(ls.exit_code, 0) << ls.output;
  EXPECT_EQ(ls.output.find("BIG.BIN"), std::string::npos) << ls.output;
  // What fits still goes on.
  kyrtest::WriteText(dir_ / "small.bin", std::string(1000, 'y'));
  EXPECT_EQ(Run({"put", (dir_ / "small.bin").string(), "M01:\\PRG\\USER\\SMALL.BIN"}).exit_code, 0);
  EXPECT_EQ(Run({"put", dir_.path().string(), "M01:\\PRG\\USER\\DIR"}).exit_code, 1) << "a folder is no file";
  EXPECT_EQ(Run({"ls", "M01:\\PRG\\USER\\"}).output.find(" DIR\n"), std::string::npos);
}

}  // namespace
