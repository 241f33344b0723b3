// The bands' digital filters checked by scipy: stable, DC gain 1, and at
// least 50 dB down past the Nyquist frequency of the decimated band, so
// that the thinned data alias nothing that matters.

#include <gtest/gtest.h>

#include <string>

#include "freq_rsps_filters.h"
#include "platform/numbers.h"
#include "testsupport/test_support.h"

namespace {

std::string Coefficients(const double (&c)[tunecmn::kFilterTaps]) {
  std::string text;
  for (const double x : c) text += (text.empty() ? "" : ",") + platform::FormatC("%.17g", x);
  return text;
}

TEST(FreqRspsFilters, StableWithUnitDcGainAndFiftyDecibelsDownPastTheDecimatedBand) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  const int decimation[2] = {2, 4};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k + 1);
    const auto r = kyrtest::RunPython(R"(
import sys, numpy as np
from scipy import signal
b = [float(x) for x in sys.argv[1].split(',')]
a = [float(x) for x in sys.argv[2].split(',')]
d = int(sys.argv[3])
w, h = signal.freqz(b, a, worN=16384)
past = np.abs(h[w >= np.pi / d]).max()
print(bool(np.abs(np.roots(a)).max() < 1), bool(abs(abs(h[0]) - 1) < 1e-3), bool(20 * np.log10(past) <= -50))
)",
                                      {Coefficients(tunecmn::kFilterB[k]), Coefficients(tunecmn::kFilterA[k]),
                                       std::to_string(decimation[k])});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "True True True\n");
  }
}

}  // namespace
