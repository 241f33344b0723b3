// The NC sampling file's values, text or binary.
#include "smp_value_reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "atsCommon/atsc_settings.h"

namespace atsif {
namespace {

constexpr std::int32_t kMalformed = 35;
constexpr std::int32_t kBufferSize = static_cast<std::int32_t>(sizeof(HandleData::abSmpBuffer));
constexpr std::size_t kMaxDigits = 250;

// Makes at least one unread byte available: 1 when there is one, 0 at the
// end of the file, -1 for a failed read.
int Available(HandleData& d, const SmpRefill& refill) {
  if (d.nSmpPos >= 0 && d.nSmpPos < d.nSmpFill && d.nSmpFill <= kBufferSize) return 1;
  std::int32_t count = 0;
  if (refill(d.abSmpBuffer, kBufferSize, &count) != 0 || count < 0 || count > kBufferSize) return -1;
  d.nSmpFill = count;
  d.nSmpPos = 0;
  if (count == 0) return 0;
  ++d.nSmpBlocks;
  return 1;
}

std::int32_t ReadBinary(HandleData& d, const SmpRefill& refill, std::int32_t* eof, std::int32_t* eol,
                        std::int64_t* value) {
  if (d.nSmpChannels < 1 || d.nSmpChannels > 8) return kMalformed;
  std::uint8_t bytes[8] = {};
  if (d.nSmpPos >= 0 && d.nSmpFill <= kBufferSize && d.nSmpFill - d.nSmpPos >= 8) {
    // The whole value lies in the buffer.
    std::memcpy(bytes, d.abSmpBuffer + d.nSmpPos, 8);
    d.nSmpPos += 8;
  } else {
    for (int i = 0; i < 8; ++i) {
      const int a = Available(d, refill);
      if (a < 0) return kMalformed;
      if (a == 0) {
        *eof = 1;
        return 0;
      }
      bytes[i] = d.abSmpBuffer[d.nSmpPos++];
    }
  }
  if (d.nSmpChannel < 0 || d.nSmpChannel >= d.nSmpChannels) d.nSmpChannel = 0;
  *value = BinaryValue(bytes, d.anSmpChannelCode[d.nSmpChannel]);
  if (++d.nSmpChannel >= d.nSmpChannels) {
    d.nSmpChannel = 0;
    *eol = 1;
  }
  return 0;
}

std::int32_t ReadText(HandleData& d, const SmpRefill& refill, std::int32_t* eof, std::int32_t* eol,
                      std::int64_t* value) {
  std::string digits;
  for (;;) {
    const int a = Available(d, refill);
    if (a < 0) return kMalformed;
    if (a == 0) {
      // A value the file ends in the middle of is dropped.
      *eof = 1;
      return 0;
    }
    const char c = static_cast<char>(d.abSmpBuffer[d.nSmpPos++]);
    if (c >= '0' && c <= '9') {
      if (digits.size() >= kMaxDigits) return kMalformed;
      digits.push_back(c);
    } else if (c == '+' || c == '-') {
      if (!digits.empty()) return kMalformed;
      digits.push_back(c);
    } else if (c == '\r') {
      continue;
    } else if (c == ',' || c == '\n') {
      // An empty value reads 0, as a decimal reader takes an empty text; a lone
      // sign is no number.
      if (digits == "+" || digits == "-") return kMalformed;
      // A number beyond 64 bits is no value of the NC's.
      if (!digits.empty()) {
        const char* first = digits.c_str() + (digits[0] == '+' ? 1 : 0);
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(first, digits.c_str() + digits.size(), parsed);
        if (error == std::errc::result_out_of_range) return kMalformed;
      }
      if (c == '\n') *eol = 1;
      *value = digits.empty() ? 0 : atscWrapAtoi64(digits.c_str());
      return 0;
    } else {
      return kMalformed;
    }
  }
}

}  // namespace

std::int32_t TakeSmpRecordFromBlock(HandleData& d, std::int64_t* items, std::int32_t count) {
  const std::int32_t n = d.nSmpChannels;
  if (n < 1 || n > 8 || d.nSmpChannel != 0 || d.nSmpPos < 0 || d.nSmpFill > kBufferSize ||
      d.nSmpFill - d.nSmpPos < 8 * n)
    return 0;
  SmpRecordItems(d, d.abSmpBuffer + d.nSmpPos, items, count);
  d.nSmpPos += 8 * n;
  return n;
}

void SmpRecordItems(const HandleData& d, const std::uint8_t* at, std::int64_t* items, std::int32_t count) {
  for (std::int32_t i = 0; i < d.nSmpChannels && i < 8 && i < count; ++i)
    items[i] = BinaryValue(at + 8 * i, d.anSmpChannelCode[i]);
}

std::int32_t ReadSmpValue(HandleData& data, bool binary, const SmpRefill& refill, std::int32_t* eof,
                          std::int32_t* eol, std::int64_t* value) {
  if (eof == nullptr || eol == nullptr || value == nullptr) return kMalformed;
  *eof = 0;
  *eol = 0;
  return binary ? ReadBinary(data, refill, eof, eol, value) : ReadText(data, refill, eof, eol, value);
}

}  // namespace atsif
