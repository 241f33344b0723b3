/*
 * Makes the library's routines callable by name with arguments held in one Args object. Each table
 * row joins a name, a string with one letter per argument, an adapter that unpacks Args into the
 * native call and, for many rows, a rule for the room its results need. A letter's position is the
 * index the adapter uses, so string, adapter and rule must change together. Routines that take
 * bare arrays have their buffers padded or sized by the adapter itself, since those carry no
 * header with their dimensions. Lookup goes through find_export, which hands out pointers into the
 * one static table.
 */
#include "exports.h"

#include <algorithm>
#include <cmath>

#include "filter_design.h"
#include "iloop.h"
#include "kvoservo/kvoservo.h"
#include "resonance.h"
#include "state_space.h"

namespace kvocli {

// Truncates toward zero, 2.9 to 2 and -2.9 to -2, and saturates at the ends of int, because
// converting a double that does not fit is undefined behaviour.
int Args::i(int k) const {
  const double v = doubles[k];
  // The comparison is negated so that NaN, which fails every ordering test, is caught here too; it
  // yields 2147483647.
  if (!(std::fabs(v) < 2147483648.0)) return v < 0 ? -2147483647 - 1 : 2147483647;
  return static_cast<int>(v);
}

// Guarantees at least n elements, filling new ones with zero and never shrinking a longer buffer.
// Growing may move the data, so a pointer taken earlier to the same buffer must not be used
// afterwards.
double* Args::plain(int k, std::size_t n) {
  if (buffers[k].size() < n) buffers[k].resize(n, 0.0);
  return buffers[k].data();
}

// A generous estimate for when the result size is not known exactly: 10 input numbers and integers
// 2 and 3 give 64 + 80 + 40 + 12 = 196. It is computed in double so that huge counts give a large
// number instead of wrapping around.
double GenericRoom(const Args&, std::size_t input_total, double int_sum, double int_product) {
  return 64.0 + 8.0 * static_cast<double>(input_total) + 8.0 * int_sum + 2.0 * int_product;
}

namespace {

// Size rules of the matrix and polynomial exports: the header and, for a
// result that may be complex, both parts. Counts are the truncated header
// numbers of an input buffer.
double Rows(const Args& a, int k) { return std::trunc(std::fabs(a.buffers[k][0])); }
// Reads the second header number, so the buffer must already hold two elements. Sign and fraction
// are dropped: -3.7 counts as 3.
double Cols(const Args& a, int k) { return std::trunc(std::fabs(a.buffers[k][1])); }
double Count(const Args& a, int k) { return Rows(a, k) * Cols(a, k); }
// The length of a vector whichever way it lies: 1 x 5 and 5 x 1 both give 5.
double Side(const Args& a, int k) { return std::max(Rows(a, k), Cols(a, k)); }
// Takes a dimension passed as a plain number, not from a buffer's header.
double Scalar(const Args& a, int k) { return std::trunc(std::fabs(a.doubles[k])); }

// For 3 x 4 this is 2 + 2 * 12 = 26: two header numbers and two parts of twelve.
double RoomZeros(const Args& a) { return 2 + 2 * Scalar(a, 1) * Scalar(a, 2); }
// Counts one part only, so 3 x 4 needs 14.
double RoomEye(const Args& a) { return 2 + Scalar(a, 1) * Scalar(a, 2); }
double RoomLike1(const Args& a) { return 2 + 2 * Count(a, 1); }
// The larger operand decides, which also covers a single number combined with a matrix.
double RoomElementwise(const Args& a) { return 2 + 2 * std::max(Count(a, 1), Count(a, 2)); }
// The product, or a 1 x 1 operand broadcast over the other.
double RoomMult(const Args& a) {
  // All three candidates are needed: for 2 x 3 times 3 x 4 the product has 8 elements, but the
  // second operand's 12 win and the room is 26.
  return 2 + 2 * std::max({Rows(a, 1) * Cols(a, 2), Count(a, 2), Count(a, 1)});
}
double RoomLogspace(const Args& a) { return 2 + Scalar(a, 3); }
// Squares the longer side, so a header that is not square still gets enough: 2 x 3 gives 2 + 2 * 9
// = 20.
double RoomSquare(const Args& a) { return 2 + 2 * Side(a, 1) * Side(a, 1); }
// Sized by the input's length, which leaves roots a little spare: four coefficients have three
// roots, needing 8, and get 10.
double RoomColumn(const Args& a) { return 2 + 2 * Side(a, 1); }
// The matrix is argument 3 here, behind three outputs.
double RoomEiglr(const Args& a) { return 2 + 2 * Side(a, 3) * Side(a, 3); }
// Counts all elements of argument 0, not just its rows; the routines that use it take their input
// first and their outputs after it.
double RoomRows(const Args& a) { return 2 + Count(a, 0); }
// n roots make n + 1 coefficients, so three roots need 2 + 3 + 1 = 6.
double RoomPoly(const Args& a) { return 2 + Side(a, 1) + 1; }
// Lengths m and n convolve to m + n - 1, so this is one more than needed.
double RoomConv(const Args& a) { return 2 + Count(a, 1) + Count(a, 2); }
// One value per evaluation point, so argument 2 counts and not the coefficients in argument 1.
double RoomPolyval(const Args& a) { return 2 + 2 * Count(a, 2); }
double RoomRationalval(const Args& a) { return 2 + 2 * Count(a, 3); }

// The tool refuses simulations beyond these bounds (code -1).
constexpr double kMaxTicks = 1e8;

// Output arrays of a simulation of T seconds: the output count + 2 each.
bool simulation_room(Args& a, double T, double h, std::size_t* room) {
  // Each test is negated so that NaN is refused as well, and h is checked before it divides. T = 1
  // with h = 0.001 gives 10000, far below the limit.
  if (!(T >= 0.0) || !(h > 0.0) || !(T * 10.0 / h <= kMaxTicks)) return false;
  // k grows by one for each 5.5 seconds, which keeps the count at about 50000 or less for any T. T
  // = 1 gives k = 1 and a room of 9092; T = 10 gives k = 2 and 45456.
  const double k = std::trunc(T * 0.18181818181818182 + 1.0);
  *room = static_cast<std::size_t>(std::trunc(T / (k * 0.00011))) + 2;
  // Index 3 is left out because it is an input array, which the callers pad on their own.
  for (const int o : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}) {
    a.plain(o, *room);
    a.shown[o] = *room;
  }
  return true;
}

int run_rmfc1(Args& a) {
  std::size_t room = 0;
  // This must come first: it grows the output buffers, and the pointers passed below are only good
  // after that. A refusal returns before the library is called.
  if (!simulation_room(a, a.d(16), a.d(11), &room)) return -1;
  a.shown[18] = 2;
  auto o = [&](int k) { return a.b(k); };
  // The input arrays are padded with zeros to the fixed lengths given here, so a short one is not
  // read past its end. Each buffer appears once in the call, so the order in which the arguments
  // are evaluated does not matter.
  return rmfc1_r7k(o(0), o(1), o(2), a.plain(3, 122), o(4), o(5), o(6), o(7), o(8), o(9), o(10), a.d(11),
                   a.plain(12, 7), a.plain(13, 4), a.plain(14, 4), a.plain(15, 7), a.d(16), a.d(17), a.plain(18, 2));
}

// Works as run_rmfc1 does, but argument 13 is padded to 10 instead of 4, arguments 17 to 20 are
// further input arrays, and the two-element output moves to 22.
int run_rmfc2(Args& a) {
  std::size_t room = 0;
  if (!simulation_room(a, a.d(16), a.d(11), &room)) return -1;
  a.shown[22] = 2;
  auto o = [&](int k) { return a.b(k); };
  return rmfc2_r7k(o(0), o(1), o(2), a.plain(3, 122), o(4), o(5), o(6), o(7), o(8), o(9), o(10), a.d(11),
                   a.plain(12, 7), a.plain(13, 10), a.plain(14, 4), a.plain(15, 7), a.d(16), a.b(17), a.b(18),
                   a.b(19), a.b(20), a.d(21), a.plain(22, 2));
}

int run_niji(Args& a) {
  const std::size_t shortest = std::min({a.buffers[0].size(), a.buffers[1].size(), a.buffers[2].size()});
  // The count is held to the shortest of the three arrays: lengths 100, 80 and 90 with a count of
  // 200 give 80.
  const int n = std::min<long long>(a.i(3), static_cast<long long>(shortest));
  return NijiOptParam(a.b(0), a.b(1), a.b(2), n, a.d(4), a.d(5), a.d(6), a.d(7), a.d(8), a.out(9), a.out(10),
                      a.d(11));
}

// The order record as the five ints the estimators read; the seam comes back as output 10.
int run_fr(Args& a, bool iloop) {
  // A record with fewer than five numbers is filled up with zeros.
  const double* rec = a.plain(5, 5);
  int orders[5];
  // The bound keeps the conversion to int defined; NaN and anything of 1e9 or more in size become
  // 0.
  for (int k = 0; k < 5; ++k) orders[k] = std::fabs(rec[k]) < 1e9 ? static_cast<int>(rec[k]) : 0;
  // A local copy, because the estimator takes it by address and may change it; argument 6 itself
  // keeps the value given.
  int seam = a.i(6);
  const auto fn = iloop ? QVRMD_FR_iloop : QVRMD_FR;
  const int rc = fn(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), orders, &seam, a.i(7), a.d(8), a.i(9));
  *a.out(10) = seam;
  return rc;
}

// The routine takes bare pointers with separate lengths, so these come from the buffer sizes. Both
// outputs get one element per element of argument 2.
int run_tf_bode_jw(Args& a) {
  const int n = static_cast<int>(a.buffers[2].size());
  a.shown[3] = a.shown[4] = static_cast<std::size_t>(n);
  kvoservo::tf_bode_jw(a.b(0), a.b(1), static_cast<int>(a.buffers[0].size()), static_cast<int>(a.buffers[1].size()),
                       a.b(2), n, a.plain(3, n), a.plain(4, n));
  return 0;
}

}  // namespace

const std::vector<Export>& exports() {
  static const std::vector<Export> table = {
      {"zeros", "Oii", [](Args& a) { return zeros(a.b(0), a.i(1), a.i(2)); }, RoomZeros},
      {"eye", "Oii", [](Args& a) { return eye(a.b(0), a.i(1), a.i(2)); }, RoomEye},
      {"copy", "OI", [](Args& a) { return copy(a.b(0), a.b(1)); }, RoomLike1},
      {"transpose", "OI", [](Args& a) { return transpose(a.b(0), a.b(1)); }, RoomLike1},
      {"add", "OII", [](Args& a) { return add(a.b(0), a.b(1), a.b(2)); }, RoomElementwise},
      {"sub", "OII", [](Args& a) { return sub(a.b(0), a.b(1), a.b(2)); }, RoomElementwise},
      {"mult", "OII", [](Args& a) { return mult(a.b(0), a.b(1), a.b(2)); }, RoomMult},
      {"logspace", "Oddi", [](Args& a) { return logspace(a.b(0), a.d(1), a.d(2), a.i(3)); }, RoomLogspace},
      {"inv", "OI", [](Args& a) { return inv(a.b(0), a.b(1)); }, RoomSquare},
      {"eig", "OI", [](Args& a) { return eig(a.b(0), a.b(1)); }, RoomColumn},
      {"eiglr", "OOOI", [](Args& a) { return eiglr(a.b(0), a.b(1), a.b(2), a.b(3)); }, RoomEiglr},
      {"divide_tf", "IOO", [](Args& a) { return divide_tf(a.b(0), a.b(1), a.b(2)); }, RoomRows},
      {"divide_freq", "IOOO", [](Args& a) { return divide_freq(a.b(0), a.b(1), a.b(2), a.b(3)); }, RoomRows},
      {"roots", "OI", [](Args& a) { return roots(a.b(0), a.b(1)); }, RoomColumn},
      {"poly", "OI", [](Args& a) { return poly(a.b(0), a.b(1)); }, RoomPoly},
      {"conv", "OII", [](Args& a) { return conv(a.b(0), a.b(1), a.b(2)); }, RoomConv},
      {"polyval", "OII", [](Args& a) { return polyval(a.b(0), a.b(1), a.b(2)); }, RoomPolyval},
      {"rationalval", "OIII", [](Args& a) { return rationalval(a.b(0), a.b(1), a.b(2), a.b(3)); }, RoomRationalval},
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
         // voloop, vcloop and axis share one argument layout: three outputs, three inputs and four
         // numbers.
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
         // With 10 elements the last index is 9, so a limit of 50 becomes 9 while a limit of 5
         // stays. The size is made signed before the subtraction, so an empty array gives -1 and
         // not a huge number.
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
      {"filt_param", "ddW",
       [](Args& a) {
         // The five results have no header to give their length, so it is recorded here and must
         // agree with the size asked of plain.
         a.shown[2] = 5;
         return filt_param(a.d(0), a.d(1), a.plain(2, 5));
       }},
      {"NijiOptParam", "AAAidddddDDd", run_niji},
      {"NijiOptParam1", "dddDD", [](Args& a) { return NijiOptParam1(a.d(0), a.d(1), a.d(2), a.out(3), a.out(4)); }},
      {"versiondll", "D", [](Args& a) { return versiondll(a.out(0)); }},
      {"rmfc1_r7k", "WWWAWWWWWWWdAAAAddW", run_rmfc1},
      {"rmfc2_r7k", "WWWAWWWWWWWdAAAAdIIIIdW", run_rmfc2},
      {"atu_gain", "Oddd", [](Args& a) { return atu_gain(a.b(0), a.d(1), a.d(2), a.d(3)); }},
      {"atu_gain_amp", "Odd", [](Args& a) { return atu_gain_amp(a.b(0), a.d(1), a.d(2)); }},
      {"gain_search", "OOIIIIIId",
       [](Args& a) {
         return gain_search(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.d(8));
       }},
      {"QVRMD_FR", "OOIIIAiidiD", [](Args& a) { return run_fr(a, false); }},
      {"QVRMD_FR_iloop", "OOIIIAiidiD", [](Args& a) { return run_fr(a, true); }},
      {"QVRMD_FRS", "ODDIIIIIIi",
       [](Args& a) {
         return QVRMD_FRS(a.b(0), a.out(1), a.out(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8), a.i(9));
       }},
      {"QVRMD_FRS_iloop", "ODDIIIIIIdii",
       [](Args& a) {
         return QVRMD_FRS_iloop(a.b(0), a.out(1), a.out(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8), a.d(9),
                                a.i(10), a.i(11));
       }},
      {"K4Z_QVR_FRS_iloop", "ODDIIIIIIdii",
       [](Args& a) {
         // Takes the same arguments in the same order as QVRMD_FRS_iloop, as does
         // R7K_IloopAnalyzer below.
         return K4Z_QVR_FRS_iloop(a.b(0), a.out(1), a.out(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8), a.d(9),
                                  a.i(10), a.i(11));
       }},
      {"R7K_IloopAnalyzer", "ODDIIIIIIdii",
       [](Args& a) {
         return R7K_IloopAnalyzer(a.b(0), a.out(1), a.out(2), a.b(3), a.b(4), a.b(5), a.b(6), a.b(7), a.b(8), a.d(9),
                                  a.i(10), a.i(11));
       }},
      {"QVRMD_F2DSS", "OOOODDIIdIIIi",
       [](Args& a) {
         return QVRMD_F2DSS(a.b(0), a.b(1), a.b(2), a.b(3), a.out(4), a.out(5), a.b(6), a.b(7), a.d(8), a.b(9), a.b(10),
                            a.b(11), a.i(12));
       }},
      // Internal routines of the library, for the checks of what is built on them.
      {"ClosedToOpenLoop", "OOOIIIddd",
       [](Args& a) {
         return kvoservo::ClosedToOpenLoop(a.b(0), a.b(1), a.b(2), a.b(3), a.b(4), a.b(5), a.d(6), a.d(7), a.d(8));
       }},
      {"tf_bode_jw", "AAAWW", run_tf_bode_jw},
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

// Searches from the top for an exact match, case included. An unknown name gives nullptr, which
// the caller must test for; a found row belongs to the static table and must not be freed.
const Export* find_export(std::string_view name) {
  for (const auto& e : exports()) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace kvocli
