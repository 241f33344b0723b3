// Every value-type expression against python3's re.fullmatch, on the texts
// of the unit cases and on generated texts of digits, signs, points,
// colons and letters.

#include "ValueTypes.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// The definition sits outside the unnamed namespace in ValueTypesTest.cpp, so both test sources
// must be linked into the same program and the signature must stay the same in both.
std::vector<std::string> ValueTypeCaseTexts();

namespace {

// Prints one line per pattern in input order, with one 1 or 0 per text and no separators, so a
// result is found by position alone.
constexpr const char* kPythonMatcher = R"PY(
import json, re, sys
data = json.load(open(sys.argv[1], encoding="utf-8"))
rows = []
for pattern in data["patterns"]:
    compiled = re.compile(pattern)
    rows.append("".join("1" if compiled.fullmatch(t) else "0" for t in data["texts"]))
print("\n".join(rows))
)PY";

// Escapes only quotes and backslashes, so a pattern's \d is written as \\d. Control characters
// would make invalid JSON; UTF-8 bytes pass through unchanged.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The fixed seed repeats the same texts on every run, so a mismatch can be reproduced. Lengths run
// from 0 to 11, and duplicates are kept. The second loop adds 21 lengths (1, 6, ... 101) with two
// texts each, so a count of 1500 returns 1542 texts.
std::vector<std::string> GeneratedTexts(std::size_t count) {
  static const char kAlphabet[] = "0000111222345678899....++--::A*ax ";
  std::mt19937 random(1109);
  std::vector<std::string> texts;
  while (texts.size() < count) {
    const std::size_t length = random() % 12;
    std::string text;
    // The subtraction leaves out the terminating null. Characters repeated in the alphabet are
    // drawn more often.
    for (std::size_t i = 0; i < length; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    texts.push_back(std::move(text));
  }
  // Long integer parts for the digit-count bounds.
  for (int digits = 1; digits <= 101; digits += 5) {
    texts.push_back(std::string(static_cast<std::size_t>(digits), '7'));
    texts.push_back("-" + std::string(static_cast<std::size_t>(digits), '9') + ".5");
  }
  return texts;
}

TEST(ValueTypesPython, EveryExpressionAgreesWithFullmatch) {
  KYR_REQUIRE_PYTHON();
  std::vector<std::string> texts = ValueTypeCaseTexts();
  const std::vector<std::string> generated = GeneratedTexts(1500);
  texts.insert(texts.end(), generated.begin(), generated.end());

  std::vector<std::uint32_t> codes;
  std::string json = "{\"patterns\": [";
  for (const _stValueTypePattern& row : ValueTypePatternTable) {
    // A code without an expression gets neither a pattern nor an entry in codes, which keeps
    // output line k paired with codes[k].
    if (row.szPattern == nullptr) continue;
    if (!codes.empty()) json += ", ";
    json += JsonString(row.szPattern);
    codes.push_back(row.nCode);
  }
  json += "], \"texts\": [";
  for (std::size_t i = 0; i < texts.size(); ++i) json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
  json += "]}";

  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "cases.json", json);
  const kyrtest::ProcessResult python = kyrtest::RunPython(kPythonMatcher, {(dir / "cases.json").string()});
  ASSERT_EQ(python.exit_code, 0) << python.output;

  std::size_t line_start = 0;
  for (const std::uint32_t code : codes) {
    const std::size_t line_end = python.output.find('\n', line_start);
    const std::string row = python.output.substr(line_start, line_end - line_start);
    // If lines are missing, the start stays at the end of the output, the next row is empty and
    // the size check stops the test.
    line_start = line_end == std::string::npos ? python.output.size() : line_end + 1;
    ASSERT_EQ(row.size(), texts.size()) << std::hex << code;
    int matched = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int ours = IsValueTextValid(texts[i].c_str(), code);
      EXPECT_EQ(ours, row[i] == '1' ? 1 : 0) << std::hex << code << " \"" << texts[i] << "\"";
      matched += ours;
    }
    // Agreement alone would also hold for an expression that refuses everything, so each must
    // match at least one text.
    EXPECT_GT(matched, 0) << std::hex << code;
  }
}

}  // namespace
