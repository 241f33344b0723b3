// The template reader: line ends, the 261-character bound, lines that run
// across the 1,024-byte window, and reading a block again from its offset.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "template_reader.h"

namespace {

using tunemp::TemplateReader;

// Entry i of offsets is where entry i of lines starts in the template; failed tells an error from
// a normal end.
struct Read {
  std::vector<std::string> lines;
  std::vector<std::int32_t> offsets;
  bool failed = false;
};

Read ReadAll(const std::string& bytes) {
  // The stream reads the string's own memory, so bytes must outlive it; the const_cast is needed
  // only for the parameter type, as the mode is read-only.
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  // Zeroed, so that reading starts at offset 0 with an empty window.
  tunemp::_stAtmpWork work{};
  TemplateReader reader(file, work);
  Read r;
  std::string line;
  std::int32_t offset = 0;
  for (;;) {
    const TemplateReader::Result result = reader.Next(&line, &offset);
    if (result != TemplateReader::Result::kLine) {
      r.failed = result == TemplateReader::Result::kFailed;
      break;
    }
    r.lines.push_back(line);
    r.offsets.push_back(offset);
  }
  std::fclose(file);
  return r;
}

TEST(TemplateReader, LineEnds) {
  // In the second row the first CR ends "A" by itself, and the CR LF after it is an empty line.
  // The last row gives its lengths explicitly, since the zero byte would otherwise cut the strings
  // short.
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB\nC\rD", {"A\r\n", "B\r\n", "C\r\n", "D"}},
      {"A\r\r\nB\n\n", {"A\r\n", "\r\n", "B\r\n", "\r\n"}},
      {"A\r", {"A\r\n"}},
      {"", {}},
      {std::string("A\0B\n", 4), {std::string("A\0B\r\n", 5)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes).lines, c.lines) << c.bytes;
}

TEST(TemplateReader, ALineHoldsAtMost261Characters) {
  const std::string longest(261, 'X'), longer(262, 'X');
  EXPECT_EQ(ReadAll(longest + "\r\n").lines, std::vector<std::string>{longest + "\r\n"});
  EXPECT_EQ(ReadAll(longest).lines, std::vector<std::string>{longest});
  const Read r = ReadAll("A\n" + longer + "\nB\n");
  EXPECT_TRUE(r.failed);
  // The line before the overlong one is still delivered, and "B" after it is never reached.
  EXPECT_EQ(r.lines, std::vector<std::string>{"A\r\n"});
  EXPECT_TRUE(ReadAll(longer).failed);
  // With no line end in the whole 1,024-byte window, the length found is 1024, over the bound.
  EXPECT_TRUE(ReadAll(std::string(5000, 'X')).failed);
}

// Lines of 200 characters and CR LF: the window refills in the middle of a
// line and between the CR and the LF.
TEST(TemplateReader, LinesAcrossTheWindow) {
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) {
    const std::string body = std::string(199 + (i == 4 ? 1 : 0), static_cast<char>('a' + i));
    bytes += body + (i % 2 == 0 ? "\r\n" : "\n");
    lines.push_back(body + "\r\n");
  }
  const Read r = ReadAll(bytes);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.lines, lines);
  EXPECT_EQ(r.offsets[5], 201 + 200 + 201 + 200 + 202);
}

TEST(TemplateReader, ABlockIsReadAgainFromItsOffset) {
  const std::string bytes = "A\nB\r\nC\n";
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  tunemp::_stAtmpWork work{};
  TemplateReader reader(file, work);
  std::string line;
  std::int32_t offset = 0;
  ASSERT_EQ(reader.Next(&line, &offset), TemplateReader::Result::kLine);
  const std::int32_t second = reader.next_offset();
  // "A" and its line feed take 2 bytes, so the next line starts at 2.
  EXPECT_EQ(second, 2);
  ASSERT_EQ(reader.Next(&line, &offset), TemplateReader::Result::kLine);
  ASSERT_EQ(reader.Next(&line, &offset), TemplateReader::Result::kLine);
  EXPECT_EQ(reader.Next(&line, &offset), TemplateReader::Result::kEnd);
  // The read before this reached the end of the template, so SeekTo must clear the end flag as
  // well as the window, or no line would be read again.
  reader.SeekTo(second);
  ASSERT_EQ(reader.Next(&line, &offset), TemplateReader::Result::kLine);
  EXPECT_EQ(line, "B\r\n");
  EXPECT_EQ(offset, 2);
  std::fclose(file);
}

}  // namespace
