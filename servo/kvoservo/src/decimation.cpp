// The two ninth-order low-pass filters applied before a record is decimated
// to half and to a quarter of its rate.

#include "estimate.h"

#include "kvoservo/kvoservo.h"

namespace kvoservo {

// Each table is a complete buffer, a [1, 10] header and ten coefficients, hence the 12 doubles
// that decimate copies.
const double kHalfRateNum[12] = {1, 10,
                                 0.06388035137460547, 0.23814118068078, 0.562954194884894, 0.9393575861862309,
                                 1.201023978823344, 1.201023978823344, 0.9393575861862308, 0.5629541948848938,
                                 0.2381411806807799, 0.0638803513746055};
// The leading coefficient is 1, so the normalisation inside dfilter leaves these values unchanged.
const double kHalfRateDen[12] = {1, 10,
                                 1.0, 0.3667818396734032, 1.730404339894681, 0.8289441920493976,
                                 1.10782262519842, 0.5240220920608725, 0.3117247523194038, 0.10764050412096,
                                 0.0293145668531253, 0.004059671729453054};
const double kQuarterRateNum[12] = {1, 10,
                                    0.01753612879900239, -0.03686062014119632, 0.06190274773002449,
                                    -0.04612963561577853, 0.02546943187491495, 0.02546943187491525,
                                    -0.04612963561577865, 0.06190274773002446, -0.03686062014119625,
                                    0.01753612879900237};
const double kQuarterRateDen[12] = {1, 10,
                                    1.0, -4.395419422645628, 9.363597257369648, -12.23741508739068,
                                    10.71838208953734, -6.461808099268053, 2.673596435140873,
                                    -0.7268821144923496, 0.118158395677533, -0.008373348634751258};

// Filtering runs at the full rate before samples are dropped; otherwise content above half the new
// rate would fold into the kept band. The tables are copied because dfilter takes non-const
// pointers. On an error *out is not touched.
int decimate(const double* num, const double* den, double* x, int factor, Buffer* out) {
  Size s;
  if (const int rc = get_size(x, &s)) return rc;
  Buffer filtered(buffer_length(s));
  Buffer b(num, num + 12);
  Buffer a(den, den + 12);
  if (const int rc = dfilter(filtered.data(), b.data(), a.data(), x)) return rc;
  const int n = static_cast<int>(filtered[1]);
  // Integer division keeps whole groups only: 10 samples at factor 4 keep 2, those at 0 and 4, and
  // sample 8 is left out. A record shorter than factor keeps none.
  const int kept = n / factor;
  out->assign(2 + static_cast<std::size_t>(kept), 0.0);
  write_header(out->data(), 1, kept, 1);
  for (int k = 0; k < kept; ++k) (*out)[2 + k] = filtered[2 + static_cast<std::size_t>(k) * factor];
  return 0;
}

}  // namespace kvoservo
