// tools/kyr2-controls: the by-hand cases of the controls, and python3's
// re.fullmatch (an independent regular-expression engine) against the
// validated edit for every value-type code over a corpus: a text the
// expression matches whole is taken key by key and reported as typed, any
// other is never reported.

#include <gtest/gtest.h>

#include <string>

#include "ValueTypes.h"
#include "testsupport/test_support.h"

namespace {

// Runs the program that lies beside the test binary; callers pass only its arguments.
kyrtest::ProcessResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), (kyrtest::ProgramDir() / "kyr2-controls").string());
  return kyrtest::RunProcess(args);
}

// The output is compared as a whole, so every newline and trailing space counts, as in "leave "
// for an empty result.
struct ToolCase {
  std::vector<std::string> args;
  const char* output;
};

// An edit row prints the text after each key: 101 gives 1, 10, 10, so the last key was refused. A
// 3 below the minimum of 5 may be typed but leaves nothing. In the mask, the caret skips the colon
// from 2 to 3. Snapping takes 3.2 up to 3.5, and 9.8 plus a step ends at the upper limit 10.0.
// With process 0 even three steps leave 2.9 alone. A line down from 200 stays there, as range 400
// less page 200 is the last position.
const ToolCase kCases[] = {
    {{"edit", "--type", "0x40000017", "--keys", "101"}, "1\n10\n10\nleave 10\n"},
    {{"edit", "--type", "0x4000001B", "--min", "5", "--max", "250", "--keys", "250"}, "2\n25\n250\nleave 250\n"},
    {{"edit", "--type", "0x4000001B", "--min", "5", "--max", "250", "--keys", "3"}, "3\nleave \n"},
    {{"edit", "--type", "0x40000001", "--keys", "1.5"}, "1\n1.\n1.5\nleave 1.5\n"},
    {{"mask", "--mask", "##:##", "--prompt", "_", "--keys", "1234"},
     "1_:__ caret 1\n12:__ caret 3\n12:3_ caret 4\n12:34 caret 5\ntext 12:34 caret 5\n"},
    {{"mask", "--mask", "##", "--prompt", "_", "--overwrite", "--keys", "x7"},
     "__ caret 0 beep\n7_ caret 1\ntext 7_ caret 1\n"},
    {{"spin", "--upper", "10", "--lower", "0", "--step", "0.5", "--decimals", "1", "--snap", "1", "3.2"},
     "commit 3.5\n"},
    {{"spin", "--upper", "10", "--lower", "0", "--step", "0.5", "--decimals", "1", "--snap", "1", "--up", "1", "9.8"},
     "commit 10.0\n"},
    {{"spin", "--step", "1", "--decimals", "0", "2.9"}, "commit 2\n"},
    {{"spin", "--process", "0", "--step", "1", "--up", "3", "2.9"}, "commit 2.9\n"},
    {{"page", "--controls", "10", "--paper", "5", "--height", "200", "--scroll", "linedown", "--from", "200"},
     "range 0 400 page 200 line 40 pos 200\n"},
    {{"page", "--controls", "10", "--paper", "0", "--height", "200", "--scroll", "linedown"},
     "range 0 0 page 200 line 0 pos 0\n"},
};

TEST(ControlsTool, ByHandCases) {
  for (const ToolCase& c : kCases) {
    const kyrtest::ProcessResult result = Tool(c.args);
    EXPECT_EQ(result.exit_code, 0) << c.args[0] << " " << result.output;
    EXPECT_EQ(result.output, c.output) << c.args[0] << " " << c.args[c.args.size() - 1];
  }
  // Malformed arguments end with 2, whereas a well-formed request for an unknown class ends with
  // 1.
  EXPECT_EQ(Tool({"edit", "--type", "0x1G"}).exit_code, 2);
  EXPECT_EQ(Tool({"page", "--controls", "3", "--scroll", "sideways"}).exit_code, 2);
  EXPECT_EQ(Tool({"render", "CNoSuchCtrl", "--out", "x.png"}).exit_code, 1);
}

TEST(ControlsTool, RendersEveryClass) {
  kyrtest::TempDir dir;
  for (const char* name : {"CKYR2ListCtrl", "CVrz2PopupEdit", "CVrz2PopupComboBox", "CKYR2CommoEdit",
                           "CKYR2MaskedEdit", "CKYR2ViewBasicDlg", "CColorEdit", "CColorStatic", "CKYR2CComboBox",
                           "CKYR2ColorButton", "CKYR2CSplitButton", "CKYR2ToolButton", "CKYR2RichEditCtrl"}) {
    const auto file = dir / (std::string(name) + ".png");
    const kyrtest::ProcessResult result = Tool({"render", name, "--out", file.string()});
    EXPECT_EQ(result.exit_code, 0) << name << " " << result.output;
    // Catches a file that is empty or cut short. file_size throws if the file is missing, which
    // also fails the test.
    EXPECT_GT(std::filesystem::file_size(file), 100u) << name;
  }
}

// Takes the tool path and a file of code, tab and pattern, then runs every code with every text. A
// full match must be left exactly as typed. A text that does not match may leave a shorter one,
// since single keys can be refused, but whatever is left must be empty or match the pattern
// itself. Each disagreement prints a FAIL line and makes the exit code 1.
constexpr const char* kAgreement = R"py(
import re, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

tool, table = sys.argv[1], sys.argv[2]
codes = []
for line in open(table, encoding="utf-8"):
    code, pattern = line.rstrip("\n").split("\t", 1)
    codes.append((code, pattern))

corpus = ["0", "5", "007", "1.5", "0.25", "12.", "+3", "-3", "--1", "+-2", "-", "100", "101", "100.0",
          "123456", "1234567", "12345678", "3:4", "1.5:2", "1:0.5", "A*x1y", "A*", "0.0001", "1000000",
          "1000000.5", "999999.123456789", "-0.", "1e5", "abc", " 1"]

def run(item):
    code, pattern, text = item
    out = subprocess.run([tool, "edit", "--type", code, "--keys", text], capture_output=True, text=True)
    lines = out.stdout.split("\n")
    return code, pattern, text, out.returncode, lines

items = [(c, p, t) for c, p in codes for t in corpus]
failures = 0
with ThreadPoolExecutor(max_workers=2) as pool:
    for code, pattern, text, rc, lines in pool.map(run, items):
        leave = [l for l in lines if l.startswith("leave ")]
        if rc != 0 or len(leave) != 1:
            print("FAIL", code, repr(text), "tool", rc, lines); failures += 1; continue
        left = leave[0][len("leave "):]
        matches = re.fullmatch(pattern, text) is not None
        if matches and left != text:
            print("FAIL", code, repr(text), "matches but leaves", repr(left)); failures += 1
        if not matches and left == text and text != "":
            print("FAIL", code, repr(text), "no match but reported"); failures += 1
        if left != "" and re.fullmatch(pattern, left) is None:
            print("FAIL", code, repr(text), "reports a text that does not match:", repr(left)); failures += 1
print("checked", len(items))
sys.exit(1 if failures else 0)
)py";

TEST(ControlsTool, PythonFullMatchAgreesForEveryCode) {
  KYR_REQUIRE_PYTHON();
  std::string table;
  // Codes without an expression are left out, as there is nothing to compare them with.
  for (const _stValueTypePattern& row : ValueTypePatternTable)
    if (row.szPattern != nullptr)
      table += "0x" + (std::stringstream() << std::hex << row.nCode).str() + "\t" + row.szPattern + "\n";
  // Must live until the script has finished reading codes.txt.
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "codes.txt", table);
  const kyrtest::ProcessResult python =
      kyrtest::RunPython(kAgreement, {(kyrtest::ProgramDir() / "kyr2-controls").string(), (dir / "codes.txt").string()});
  EXPECT_EQ(python.exit_code, 0) << python.output;
  // 28 codes times 30 texts make 840. The count is printed even after failures, so this check
  // shows that no row or text went missing; change it along with the table or the corpus.
  EXPECT_NE(python.output.find("checked 840"), std::string::npos) << python.output;
}

}  // namespace
