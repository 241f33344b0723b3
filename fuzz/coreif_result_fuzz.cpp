// The core interface's result-text cutting on arbitrary texts: the first
// byte chooses a single axis or a synchronised pair, the rest is the
// result text handed to a measurement record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

class Core : public CKYR2ViewCoreIF {
 public:
  using CKYR2ViewCoreIF::SaveVGNFRSAdjustedInfo;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int partner = data[0] % 2 == 0 ? -1 : 1;
  const std::size_t length = size - 1;
  std::unique_ptr<char[]> text(new char[length + 1]);
  std::memcpy(text.get(), data + 1, length);
  text[length] = '\0';
  _stVGNFRSCommonParam params;
  _stMeasurementCommonData record;
  Core::SaveVGNFRSAdjustedInfo(1, 1, text, static_cast<int>(length), &params, &record, partner);
  CKYR2ViewOneTimeAdjustData::FreeNodeBlock(record.SampledData);
  return 0;
}
