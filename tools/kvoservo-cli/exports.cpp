#include "exports.h"

#include <cmath>

#include "kvoservo/kvoservo.h"
#include "resonance.h"
#include "state_space.h"

namespace kvocli {

int Args::i(int k) const {
  const double v = doubles[k];
  if (!(std::fabs(v) < 2147483648.0)) return v < 0 ? -2147483647 - 1 : 2147483647;
  return static_cast<int>(v);
}

const std::vector<Export>& exports() {
  static const std::vector<Export> table = {
      {"zeros", "Oii", [](Args& a) { return zeros(a.b(0), a.i(1), a.i(2)); }},
      {"eye", "Oii", [](Args& a) { return eye(a.b(0), a.i(1), a.i(2)); }},
      {"copy", "OI", [](Args& a) { return copy(a.b(0), a.b(1)); }},
      {"transpose", "OI", [](Args& a) { return transpose(a.b(0), a.b(1)); }},
      {"add", "OII", [](Args& a) { return add(a.b(0), a.b(1), a.b(2)); }},
      {"sub", "OII", [](Args& a) { return sub(a.b(0), a.b(1), a.b(2)); }},
      {"mult", "OII", [](Args& a) { return mult(a.b(0), a.b(1), a.b(2)); }},
      {"logspace", "Oddi", [](Args& a) { return logspace(a.b(0), a.d(1), a.d(2), a.i(3)); }},
      {"inv", "OI", [](Args& a) { return inv(a.b(0), a.b(1)); }},
      {"eig", "OI", [](Args& a) { return eig(a.b(0), a.b(1)); }},
      {"eiglr", "OOOI", [](Args& a) { return eiglr(a.b(0), a.b(1), a.b(2), a.b(3)); }},
      {"divide_tf", "IOO", [](Args& a) { return divide_tf(a.b(0), a.b(1), a.b(2)); }},
      {"divide_freq", "IOOO", [](Args& a) { return divide_freq(a.b(0), a.b(1), a.b(2), a.b(3)); }},
      {"roots", "OI", [](Args& a) { return roots(a.b(0), a.b(1)); }},
      {"poly", "OI", [](Args& a) { return poly(a.b(0), a.b(1)); }},
      {"conv", "OII", [](Args& a) { return conv(a.b(0), a.b(1), a.b(2)); }},
      {"polyval", "OII", [](Args& a) { return polyval(a.b(0), a.b(1), a.b(2)); }},
      {"rationalval", "OIII", [](Args& a) { return rationalval(a.b(0), a.b(1), a.b(2), a.b(3)); }},
      {"bode", "OIIddi", [](Args& a) { return bode(a.b(0), a.b(1), a.b(2), a.d(3), a.d(4), a.i(5)); }},
      {"bode2", "OIII", [](Args& a) { return bode2(a.b(0), a.b(1), a.b(2), a.b(3)); }},
      {"dbode", "OIIddid",
       [](Args& a) { return dbode(a.b(0), a.b(1), a.b(2), a.d(3), a.d(4), a.i(5), a.d(6)); }},
      {"dbode2", "OIIId", [](Args& a) { return dbode2(a.b(0), a.b(1), a.b(2), a.b(3), a.d(4)); }},
      {"FreqRespSerialSynthesis", "OOOIIIIII",
       [](Args& a) {
         return FreqRespSerialSynthesis(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8));
       }},
      {"FreqRespFBSynthesis", "OOOIIIIIIi",
       [](Args& a) {
         return FreqRespFBSynthesis(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8),
                                    a.i(9));
       }},
      {"voloop", "OOOIIIdddd",
       [](Args& a) {
         return voloop(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.d(6), a.d(7), a.d(8), a.d(9));
       }},
      {"vcloop", "OOOIIIdddd",
       [](Args& a) {
         return vcloop(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.d(6), a.d(7), a.d(8), a.d(9));
       }},
      {"axis", "OOOIIIdddd",
       [](Args& a) {
         return axis(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.d(6), a.d(7), a.d(8), a.d(9));
       }},
      {"margin2", "OOIII", [](Args& a) { return margin2(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4)); }},
      // The array's own last index bounds the caller's limit.
      {"CursorData", "AiiiDDD",
       [](Args& a) {
         const int last = static_cast<int>(a.buffers[0].size()) - 1;
         return CursorData(a.b(0), a.i(1), a.i(2), a.i(3) < last ? a.i(3) : last, a.out(4), a.out(5), a.out(6));
       }},
      {"fft_win_offset", "OIdid",
       [](Args& a) { return fft_win_offset(a.b(0), a.b(1), a.d(2), a.i(3), a.d(4)); }},
      {"fft_win", "OIdd", [](Args& a) { return fft_win(a.b(0), a.b(1), a.d(2), a.d(3)); }},
      {"arx", "OIIii", [](Args& a) { return arx(a.b(0), a.b(1), a.b(2), a.i(3), a.i(4)); }},
      {"dfilter", "OIII", [](Args& a) { return dfilter(a.b(0), a.b(1), a.b(2), a.b(3)); }},
      {"filNH", "OOdiid", [](Args& a) { return filNH(a.b(0), a.b(1), a.d(2), a.i(3), a.i(4), a.d(5)); }},
      {"filLPF", "OOddddi",
       [](Args& a) { return filLPF(a.b(0), a.b(1), a.d(2), a.d(3), a.d(4), a.d(5), a.i(6)); }},
      {"tf2ss", "OOOOII", [](Args& a) { return tf2ss(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5)); }},
      {"ss_c2d", "OOOOIIIId",
       [](Args& a) { return ss_c2d(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.d(8)); }},
      {"ss_d2c", "OOOOIIIId",
       [](Args& a) { return ss_d2c(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.d(8)); }},
      {"ss_bode", "OIIIII", [](Args& a) { return ss_bode(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5)); }},
      {"ss_dbode", "OIIIIdI",
       [](Args& a) { return ss_dbode(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.d(5), a.b(6)); }},
      {"ReAnalyzData", "DDIIdd",
       [](Args& a) { return ReAnalyzData(a.out(0), a.out(1), a.b(2), a.b(3), a.d(4), a.d(5)); }},
      // Internal routines of the library, for the checks of what is built on them.
      {"ss_freqresp", "OIIIII",
       [](Args& a) { return kvoservo::ss_freqresp(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5)); }},
      {"ss_modal", "OOOOOIIII",
       [](Args& a) {
         return kvoservo::ss_modal(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8));
       }},
      {"ss_series", "OOOOIIIIIIII",
       [](Args& a) {
         return kvoservo::ss_series(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8), a.b(9),
                                    a.b(10), a.b(11));
       }},
      {"PickResonance", "DDI", [](Args& a) { return kvoservo::PickResonance(a.out(0), a.out(1), a.b(2)); }},
  };
  return table;
}

const Export* find_export(std::string_view name) {
  for (const auto& e : exports()) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace kvocli
