// The run scripts' lines as enginetool reads them, and the poll conditions.

#include <gtest/gtest.h>

#include <string>

#include "control_script.h"

namespace {

using enginetool::ParseScript;
using enginetool::ParseScriptLine;
using enginetool::PollSatisfied;
using enginetool::StepKind;

// One script line and the fields its step must get. The mode of open, the second number of seek
// and the condition of poll have no column here, so they are checked on their own, after the loop
// and in PollConditions.
struct GoodLine {
  const char* line;
  StepKind kind;
  // The step without its leading blanks, its trailing "\r" and its "-" mark: "- delete NCPRG/4321"
  // must give "delete NCPRG/4321".
  const char* text;
  // True when the line begins with "-", with or without blanks after it; a run goes on past the
  // failure of such a step.
  bool may_fail;
  const char* word;
  // The local file of read, write and mirror, or the free text that ends an ioctl, virtual or
  // ncdata line. The file of backup and restore goes into word instead.
  const char* input;
  // Its meaning depends on the kind, and a number left out gets that kind's default: 4096 for
  // read, 1 for start, 600 for poll.
  long long number;
};

const GoodLine kGoodLines[] = {
    {"ioctl GET_NC_INFO", StepKind::kIoctl, "ioctl GET_NC_INFO", false, "GET_NC_INFO", "", 0},
    // INPUT is the rest of the line as written, blanks and quotes inside kept.
    {"  ioctl SET_NC_PARAMS PI1=2205/S1/A1,151 & PI2=\"a  b\"\r", StepKind::kIoctl,
     "ioctl SET_NC_PARAMS PI1=2205/S1/A1,151 & PI2=\"a  b\"", false, "SET_NC_PARAMS",
     "PI1=2205/S1/A1,151 & PI2=\"a  b\"", 0},
    {"-fioctl GET_SMP_SIZE", StepKind::kFioctl, "fioctl GET_SMP_SIZE", true, "GET_SMP_SIZE", "", 0},
    {"- delete NCPRG/4321", StepKind::kDelete, "delete NCPRG/4321", true, "NCPRG/4321", "", 0},
    {"device 127.0.0.1", StepKind::kDevice, "device 127.0.0.1", false, "127.0.0.1", "", 0},
    {"read out.txt", StepKind::kRead, "read out.txt", false, "", "out.txt", 4096},
    {"read - 16", StepKind::kRead, "read - 16", false, "", "-", 16},
    {"write NCPRG/1 prog.nc", StepKind::kWrite, "write NCPRG/1 prog.nc", false, "NCPRG/1", "prog.nc", 0},
    {"start 4321", StepKind::kStart, "start 4321", false, "4321", "", 1},
    {"start 4321 2", StepKind::kStart, "start 4321 2", false, "4321", "", 2},
    {"sleep 250", StepKind::kSleep, "sleep 250", false, "", "", 250},
    {"poll GET_STATUS PO1=2", StepKind::kPoll, "poll GET_STATUS PO1=2", false, "GET_STATUS", "", 600},
    {"poll GET_STATUS PO3>=1.5 30", StepKind::kPoll, "poll GET_STATUS PO3>=1.5 30", false, "GET_STATUS", "", 30},
    {"close", StepKind::kClose, "close", false, "", "", 0},
    {"virtual BENCH-1 spare head", StepKind::kVirtual, "virtual BENCH-1 spare head", false, "BENCH-1", "spare head", 0},
    {"virtual BENCH-1", StepKind::kVirtual, "virtual BENCH-1", false, "BENCH-1", "", 0},
    {"backup monday.bak", StepKind::kBackup, "backup monday.bak", false, "monday.bak", "", 0},
    {"-restore monday.bak", StepKind::kRestore, "restore monday.bak", true, "monday.bak", "", 0},
    {"dir NCPRG/", StepKind::kDir, "dir NCPRG/", false, "NCPRG/", "", 0},
    {"mirror NCPRG/4321 prog.nc", StepKind::kMirror, "mirror NCPRG/4321 prog.nc", false, "NCPRG/4321", "prog.nc", 0},
    {"ncdata 1 2 3 0 value with blanks", StepKind::kNcData, "ncdata 1 2 3 0 value with blanks", false, "",
     "value with blanks", 0},
};

TEST(ControlScript, GoodLines) {
  for (const GoodLine& c : kGoodLines) {
    const auto parsed = ParseScriptLine(c.line);
    // The checks below dereference step, so a line that fails to parse has to end the test here,
    // with the parser's reason shown.
    ASSERT_TRUE(parsed.step) << c.line << ": " << parsed.error;
    EXPECT_EQ(parsed.step->kind, c.kind) << c.line;
    EXPECT_EQ(parsed.step->text, c.text) << c.line;
    EXPECT_EQ(parsed.step->may_fail, c.may_fail) << c.line;
    EXPECT_EQ(parsed.step->word, c.word) << c.line;
    EXPECT_EQ(parsed.step->input, c.input) << c.line;
    EXPECT_EQ(parsed.step->number, c.number) << c.line;
  }
  const auto open = ParseScriptLine("open NCPRG/4321 w");
  ASSERT_TRUE(open.step);
  EXPECT_EQ(open.step->mode, "w");
  // An open without a mode parses and leaves mode empty, so the parser puts no default in its
  // place.
  EXPECT_EQ(ParseScriptLine("open FreqRsps").step->mode, "");
  // Seek takes a negative first number, while "sleep -1" is among the bad lines.
  const auto seek = ParseScriptLine("seek -5 2");
  ASSERT_TRUE(seek.step);
  EXPECT_EQ(seek.step->number, -5);
  EXPECT_EQ(seek.step->number2, 2);
}

// A line has three outcomes: a step, no step with an error, or, as here, neither. Only the empty
// error tells a skipped line from a bad one. A lone "\r" counts as blank, so scripts with CRLF
// line ends may have empty lines.
TEST(ControlScript, CommentsAndBlankLinesAreNoSteps) {
  for (const char* line : {"", "   ", "\r", "# ioctl GET_NC_INFO", "   # a note"}) {
    const auto parsed = ParseScriptLine(line);
    EXPECT_FALSE(parsed.step) << line;
    EXPECT_EQ(parsed.error, "") << line;
  }
}

TEST(ControlScript, BadLinesSayWhy) {
  // Besides missing and extra operands, these hold the limits: command words are case-sensitive,
  // start refuses 0 and 9, poll and read refuse 0, 2000000 is too much for one read, and
  // 99999999999, which does not fit 32 bits, is refused as a seek offset.
  for (const char* line : {"ioctl", "fioctl", "frobnicate X", "IOCTL GET_NC_INFO", "device", "device a b",
                           "open", "open X rw", "open X r extra", "poll W", "poll W PO1", "poll W =1",
                           "poll W PO1>=x", "poll W PO1=1 0", "poll W PO1=1 ten", "read", "read f 0",
                           "read f 2000000", "write NCPRG/1", "seek 1", "seek a 1", "seek 99999999999 0",
                           "delete", "start", "start P 9", "start P 0", "sleep", "sleep -1", "sleep 1 2",
                           "close now", "-", "virtual", "backup", "backup a b", "restore", "dir", "dir a b", "mirror NCPRG/1",
                           "ncdata 1 2 3", "ncdata 1 2 x 0 v", "ncdata 1 2 3 -1 v"}) {
    const auto parsed = ParseScriptLine(line);
    EXPECT_FALSE(parsed.step) << line;
    EXPECT_NE(parsed.error, "") << line;
  }
}

// header and buffer take one local file or "-" and nothing after it.
TEST(ControlScript, SamplingDataSteps) {
  const struct {
    const char* line;
    StepKind kind;     // for a good line
    const char* file;  // empty for a bad line
    bool may_fail;
  } kCases[] = {
      {"header smp.hdr", StepKind::kHeader, "smp.hdr", false},
      {"-header -", StepKind::kHeader, "-", true},
      {"  buffer smp.bin\r", StepKind::kBuffer, "smp.bin", false},
      {"- buffer -", StepKind::kBuffer, "-", true},
      {"header", StepKind::kHeader, "", false},
      {"header a b", StepKind::kHeader, "", false},
      {"buffer", StepKind::kBuffer, "", false},
      {"buffer a 4096", StepKind::kBuffer, "", false},
      {"HEADER a", StepKind::kHeader, "", false},
  };
  for (const auto& c : kCases) {
    const auto parsed = ParseScriptLine(c.line);
    // For a bad line the kind and may_fail columns are only filler, so the loop moves on before
    // comparing them.
    if (*c.file == '\0') {
      EXPECT_FALSE(parsed.step) << c.line;
      EXPECT_NE(parsed.error, "") << c.line;
      continue;
    }
    ASSERT_TRUE(parsed.step) << c.line << ": " << parsed.error;
    EXPECT_EQ(parsed.step->kind, c.kind) << c.line;
    EXPECT_EQ(parsed.step->input, c.file) << c.line;
    EXPECT_EQ(parsed.step->may_fail, c.may_fail) << c.line;
  }
  EXPECT_EQ(ParseScriptLine("buffer").error, "buffer takes FILE|-");
}

TEST(ControlScript, AScriptNamesItsFirstBadLine) {
  // Four lines give two steps, as the comment and the blank line add none. Lines count from 1,
  // which leaves 0 free to mean that no line is bad.
  const auto good = ParseScript("# set and read back\nioctl SET_NC_PARAMS PI1=2205/S1/A1,151\n\n-close\n");
  EXPECT_EQ(good.bad_line, 0);
  EXPECT_EQ(good.steps.size(), 2u);
  const auto bad = ParseScript("ioctl GET_NC_INFO\n# fine\nsleep soon\nclose extra\n");
  EXPECT_EQ(bad.bad_line, 3);
  EXPECT_TRUE(bad.steps.empty());
}

// "=" compares the whole value as text once its quotes are off, so 2 does not match 20, and the
// name must match in full, so PO1 does not match PO11. ">=" compares numbers: 1.5 passes a limit
// of 1.5 and 1.49 does not. A value that is no number, or an output without the name, leaves the
// condition unsatisfied.
TEST(ControlScript, PollConditions) {
  const struct {
    const char* line;
    const char* output;
    bool satisfied;
  } kCases[] = {
      {"poll W PO1=2", "PO1=2&PO2=0", true},
      {"poll W PO2=0", "PO1=2&PO2=0", true},
      {"poll W PO1=2", "PO1=20", false},
      {"poll W PO1=2", "PO11=2", false},
      {"poll W PO1=RDY", "PO1=\"RDY\"&PO2=\"MEM\"", true},
      {"poll W PO2=a&b", "PO1=\"x\"&PO2=\"a&b\"", true},  // a quoted value keeps its "&"
      {"poll W PO3>=1.5", "PO3=1.5", true},
      {"poll W PO3>=1.5", "PO3=\"2\"", true},
      {"poll W PO3>=1.5", "PO3=1.49", false},
      {"poll W PO3>=1", "PO3=x", false},
      {"poll W PO3>=1", "", false},
  };
  for (const auto& c : kCases) {
    const auto parsed = ParseScriptLine(c.line);
    ASSERT_TRUE(parsed.step) << c.line;
    // The condition comes from the parser instead of being built by hand, so this covers how a
    // poll line is split as well as how it is compared.
    EXPECT_EQ(PollSatisfied(parsed.step->until, c.output), c.satisfied) << c.line << " / " << c.output;
  }
}

}  // namespace
