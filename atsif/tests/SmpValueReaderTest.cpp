// The NC sampling file's values, read from a byte string in small refills.

#include <cstring>
#include <string>
#include <vector>

#include "smp_value_reader.h"

namespace {

using atsif::HandleData;

struct Value {
  std::int64_t value;
  int eol;
};

// Reads every value of bytes, refilling at most chunk bytes at a time; the
// last result (0 at the end of the file).
std::int32_t ReadAll(const std::string& bytes, bool binary, std::vector<Value>* out, std::size_t chunk = 3,
                     int channels = 0, std::vector<int> codes = {}) {
  auto data = std::make_unique<HandleData>();
  std::memset(data.get(), 0, sizeof(HandleData));
  data->nSmpChannels = channels;
  for (std::size_t i = 0; i < codes.size() && i < 8; ++i) data->anSmpChannelCode[i] = codes[i];
  std::size_t at = 0;
  const atsif::SmpRefill refill = [&](std::uint8_t* buffer, std::int32_t size, std::int32_t* count) {
    const std::size_t n = std::min({bytes.size() - at, chunk, static_cast<std::size_t>(size)});
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    *count = static_cast<std::int32_t>(n);
    return 0;
  };
  for (int guard = 0; guard < 10000; ++guard) {
    std::int32_t eof = 0, eol = 0;
    std::int64_t value = 0;
    const std::int32_t rc = atsif::ReadSmpValue(*data, binary, refill, &eof, &eol, &value);
    if (rc != 0) return rc;
    if (eof) return 0;
    out->push_back({value, eol});
  }
  return -1;
}

TEST(SmpValueReader, Text) {
  struct Case {
    const char* text;
    std::int32_t result;
    std::vector<std::pair<std::int64_t, int>> values;
  };
  const Case cases[] = {
      {"12,-34\n", 0, {{12, 0}, {-34, 1}}},
      {"+5,6\r\n7,8\n", 0, {{5, 0}, {6, 1}, {7, 0}, {8, 1}}},
      {"1,2\n3", 0, {{1, 0}, {2, 1}}},            // a value the file ends in is dropped
      {"1,-\n", 35, {{1, 0}}},                     // a lone sign
      {"1-2,3\n", 35, {}},                         // a sign after the first character
      {"1,a\n", 35, {{1, 0}}},
      {"9223372036854775807,\n", 0, {{9223372036854775807LL, 0}, {0, 1}}},
      {"-9223372036854775808\n", 0, {{std::numeric_limits<std::int64_t>::min(), 1}}},
      {"1,9223372036854775808\n", 35, {{1, 0}}},  // beyond 64 bits
      {"-9223372036854775809\n", 35, {}},
  };
  for (const Case& c : cases) {
    std::vector<Value> values;
    EXPECT_EQ(ReadAll(c.text, false, &values), c.result) << c.text;
    ASSERT_EQ(values.size(), c.values.size()) << c.text;
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].value, c.values[i].first) << c.text << " #" << i;
      EXPECT_EQ(values[i].eol, c.values[i].second) << c.text << " #" << i;
    }
  }
  std::vector<Value> values;
  EXPECT_EQ(ReadAll(std::string(251, '7') + "\n", false, &values), 35);  // more than 250 digits
}

TEST(SmpValueReader, Binary) {
  // Two channels, the second a 16-bit PLC word (code 74); records of two
  // 8-byte values, low word first.
  std::string bytes;
  auto put = [&bytes](std::uint32_t low, std::uint32_t high) {
    bytes.append(reinterpret_cast<const char*>(&low), 4);
    bytes.append(reinterpret_cast<const char*>(&high), 4);
  };
  put(0xFFFFFFFEu, 0xFFFFFFFFu);  // -2
  put(0x12345678u, 0x9u);
  put(7, 0);
  put(0xABCD0001u, 0);
  std::vector<Value> values;
  ASSERT_EQ(ReadAll(bytes, true, &values, 5, 2, {1, 74}), 0);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].value, -2);
  EXPECT_EQ(values[0].eol, 0);
  EXPECT_EQ(values[1].value, 0x5678);
  EXPECT_EQ(values[1].eol, 1);
  EXPECT_EQ(values[3].value, 1);
  // A binary file without a channel count is refused.
  EXPECT_EQ(ReadAll(bytes, true, &values, 5, 0), 35);
}

}  // namespace
