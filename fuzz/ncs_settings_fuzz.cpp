// libFuzzer target for the sampling settings' drive-data address and
// conversion expression: any text is accepted or refused with sub-code 1 or
// 13, a refused text leaves the setting as it was, and what is accepted
// reads back in a form that is accepted again and reads back the same.
// The first byte picks the parser.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncs_parse.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Address(const std::string& text) {
  std::uint8_t address[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  const int sub = ncsmpx::ParseDriveAddress(text, address);
  Check(sub == ncsmpx::kSubOk || sub == ncsmpx::kSubBadForm || sub == ncsmpx::kSubRange);
  if (sub != ncsmpx::kSubOk) {
    Check(std::memcmp(address, "\xEE\xEE\xEE\xEE", 4) == 0);
    return;
  }
  Check(address[2] % 2 == 0 && (address[3] == 2 || address[3] == 4 || address[3] == 8));
  Check(address[2] + address[3] <= 8);
  const std::string back = ncsmpx::FormatDriveAddress(address);
  std::uint8_t again[4] = {};
  Check(ncsmpx::ParseDriveAddress(back, again) == ncsmpx::kSubOk);
  Check(std::memcmp(address, again, 4) == 0);
}

void Conversion(const std::string& text) {
  ncsmpx::NcsChannelSetting channel{};
  std::memset(channel.op, 0xEE, sizeof channel.op);
  const int sub = ncsmpx::ParseConversion(text, channel);
  Check(sub == ncsmpx::kSubOk || sub == ncsmpx::kSubBadForm || sub == ncsmpx::kSubRange);
  if (sub != ncsmpx::kSubOk) {
    for (std::uint8_t op : channel.op) Check(op == 0xEE);
    return;
  }
  bool ended = false;
  for (int i = 0; i < ncsmpx::kOperands; ++i) {
    const std::uint8_t op = channel.op[i];
    Check(op == 0 || op == 1 || op == ncsmpx::kOperatorNone);
    Check(!(ended && op != ncsmpx::kOperatorNone));  // used places come first
    ended = ended || op == ncsmpx::kOperatorNone;
    if (op == 1) Check(channel.operand[i] != 0.0);
  }
  Check(channel.op[0] != ncsmpx::kOperatorNone);
  const std::string back = ncsmpx::FormatConversion(channel);
  ncsmpx::NcsChannelSetting again{};
  Check(ncsmpx::ParseConversion(back, again) == ncsmpx::kSubOk);
  Check(ncsmpx::FormatConversion(again) == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 300) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    Address(text);
  else
    Conversion(text);
  return 0;
}
