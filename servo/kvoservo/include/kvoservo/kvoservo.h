#pragma once
// KVOSERVO, the servo analysis toolbox: flat numerical routines exported by
// name. Every matrix, vector, polynomial and frequency response travels as a
// matrix buffer: a flat array of doubles [rows, cols, elements row by row],
// both counts negative for a complex matrix, whose imaginary parts follow
// the real parts. Output buffers are allocated by the caller, large enough
// for the result; every routine returns 0 on success or one of the codes
// below, and keeps no state between calls that could change a result (the
// spectra keep their FFTW plans and window tables per length).
//
// Inputs are not const: routines that take a vector rewrite a column
// header [n, 1] to the row form [1, n] in the caller's buffer, and routines
// that take a polynomial also drop its leading zero coefficients there.

#ifdef __cplusplus
extern "C" {
#endif

// Result codes shared by the whole library.
enum {
  KVOSERVO_OK = 0,
  KVOSERVO_SIGNS = 1,           // header signs differ, or r*c not positive
  KVOSERVO_NOT_SQUARE = 2,
  KVOSERVO_NOT_VECTOR = 3,
  KVOSERVO_SIZE = 4,            // sizes disagree, zero rows, bad size argument
  KVOSERVO_SINGULAR = 5,
  KVOSERVO_SHORT_POLY = 6,
  KVOSERVO_FEW_POINTS = 7,
  KVOSERVO_SHORT_DATA = 8,
  KVOSERVO_COMPLEX = 9,
  KVOSERVO_SHAPE = 10,
  KVOSERVO_RANGE = 11,
  KVOSERVO_NO_MEMORY = 12,
  KVOSERVO_FAILED = 13,
  KVOSERVO_AXIS_ORDER = 100,
  KVOSERVO_AXIS_LOW = 101,
  KVOSERVO_AXIS_HIGH = 102,
  KVOSERVO_ORDER = 200,
};

// Matrices and polynomials.
int zeros(double* buffer, int rows, int cols);
int eye(double* buffer, int rows, int cols);
int copy(double* out, double* in);
int transpose(double* out, double* in);
int add(double* out, double* a, double* b);
int sub(double* out, double* a, double* b);
int mult(double* out, double* a, double* b);
int logspace(double* out, double lo, double hi, int n);
int inv(double* out, double* in);
int eig(double* out, double* in);
int eiglr(double* values, double* left, double* right, double* in);
int divide_tf(double* tf, double* num, double* den);
int divide_freq(double* fr, double* row0, double* row1, double* row2);
int roots(double* out, double* p);
int poly(double* out, double* r);
int conv(double* out, double* a, double* b);
int polyval(double* out, double* p, double* x);
int rationalval(double* out, double* num, double* den, double* x);

// Frequency responses [3, n]: gain dB, phase degrees, angular frequency rad/s.
int bode(double* out, double* num, double* den, double lo, double hi, int n);
int bode2(double* out, double* num, double* den, double* w);
int dbode(double* out, double* num, double* den, double lo, double hi, int n, double T);
int dbode2(double* out, double* num, double* den, double* w, double T);
int FreqRespSerialSynthesis(double* gain, double* phase, double* freq, double* g1, double* p1,
                            double* f1, double* g2, double* p2, double* f2);
int FreqRespFBSynthesis(double* gain, double* phase, double* freq, double* g1, double* p1,
                        double* f1, double* g2, double* p2, double* f2, int e);
int voloop(double* gain, double* phase, double* freq, double* g, double* p, double* f, double kv,
           double ti, double kx, double T);
int vcloop(double* gain, double* phase, double* freq, double* g, double* p, double* f, double kv,
           double ti, double kx, double T);
int axis(double* gain, double* phase, double* freq, double* g, double* p, double* f, double fmin,
         double fmax, double lo, double hi);
int margin2(double* gm, double* pm, double* g, double* p, double* f);
int CursorData(const double* data, int start, int end, int limit, double* max, double* min,
               double* rms);

// State-space models (single input, single output).
int tf2ss(double* A, double* B, double* C, double* D, double* num, double* den);
int ss_c2d(double* Ad, double* Bd, double* Cd, double* Dd, double* A, double* B, double* C,
           double* D, double T);
int ss_d2c(double* Ac, double* Bc, double* Cc, double* Dc, double* A, double* B, double* C,
           double* D, double T);
int ss_bode(double* out, double* A, double* B, double* C, double* D, double* w);
// The discrete model's response at z = e^(jwT), with the phase corrected
// around resonance pairs below 0.25/T Hz.
int ss_dbode(double* out, double* A, double* B, double* C, double* D, double T, double* w);

// Identification and digital filters. arx writes [2, max(na + 1, nb)].
int arx(double* out, double* y, double* u, int na, int nb);
int dfilter(double* y, double* b, double* a, double* x);
int filNH(double* num, double* den, double f, int width, int depth, double T);
int filLPF(double* num, double* den, double fa, double fb, double r, double T, int mode);

// Windowed FFT. Element k of the spectrum is bin k, at 2*pi*k/(N*T) rad/s.
int fft_win_offset(double* out, double* x, double offset, int mode, double T);
int fft_win(double* out, double* x, double window, double T);

// Resonance pairs: the resonance and anti-resonance (rad/s) chosen from the
// pairs of the gain row (dB) within lower .. upper (Hz); both 0.0 without one.
int ReAnalyzData(double* res, double* anti, double* gain, double* freq, double lower, double upper);

// Filter settings. filt_param writes [shift, four fixed-point coefficients,
// each with 0.5 added]; NijiOptParam searches the depth and frequency of a
// second-order section over the plant response p (dB), q (degrees) at the
// n rising angular frequencies w. All three answer 13 for a bad argument.
int filt_param(double a, double b, double* out);
int NijiOptParam(double* p, double* q, double* w, int n, double a, double b, double c, double d, double e,
                 double* depth, double* freq, double f);
int NijiOptParam1(double a, double b, double c, double* out1, double* out2);
int versiondll(double* out);

// Model-following simulation of an R7K axis over T seconds. The ten output
// arrays (plain doubles, in the order of the arguments) need the output
// count + 2 elements; timing receives the output period and the count.
// profile holds 122 doubles: segment j (0..9) at 2 + 12 j.
int rmfc1_r7k(double* o1, double* o2, double* o3, double* profile, double* o5, double* o6, double* o7,
              double* o8, double* o9, double* o10, double* o11, double h, double* motor, double* load,
              double* loop, double* model, double T, double pulses, double* timing);
int rmfc2_r7k(double* o1, double* o2, double* o3, double* profile, double* o5, double* o6, double* o7,
              double* o8, double* o9, double* o10, double* o11, double h, double* motor, double* load,
              double* loop, double* model, double T, double* Ma, double* Mb, double* Mc, double* Md,
              double pulses, double* timing);

// Automatic gain settings. atu_gain writes the row [1, 6, six gains] (108
// for a bad argument; b or c = 0 gives values that are not finite);
// atu_gain_amp the row [1, 4, four fixed-point settings] (11). gain_search
// combines four evaluation maps over one grid (at least 3 x 3) with the
// weights row [1, 5, w1..w4, smoothing weight] into a score map (400 where
// the mask is not 0) and a neighbour-smoothed score map.
int atu_gain(double* out, double level, double b, double c);
int atu_gain_amp(double* out, double level, double ratio);
int gain_search(double* score, double* smoothed, double* map1, double* map2, double* map3, double* map4,
                double* mask, double* weights, double limit);

// Multi-rate frequency-response estimation. QVRMD_FR fills the bands of one
// record (excitation u, response y, rows of equal length, period T) into the
// gain and phase rows [1, n] at the frequencies of freq; orders holds five
// ints of which the last three are the ARX orders of the full-, half- and
// quarter-rate bands; seam is the buffer position (header counted) of the
// highest element this call fills and on return (kinds 0 and 1) that of the
// next, slower record; kind 0 first, 1 middle, 2 last record.
// QVRMD_FR_iloop reaches the lowest frequency from the first record.
// QVRMD_FRS joins records u1/y1 (1 x 1024, 9 kHz), u2/y2 (1 x 1024,
// 1.125 kHz) and u3/y3 (1 x 512, 140.625 Hz) into the response [3, d]
// (d >= 100, 0.1 Hz to 4.5 kHz) with its resonance and anti-resonance.
int QVRMD_FR(double* gain, double* phase, double* freq, double* u, double* y, int* orders, int* seam, int n,
             double T, int kind);
int QVRMD_FR_iloop(double* gain, double* phase, double* freq, double* u, double* y, int* orders, int* seam, int n,
                   double T, int kind);
int QVRMD_FRS(double* response, double* res, double* anti, double* u3, double* u2, double* u1, double* y3,
              double* y2, double* y1, int d);

// Current-loop analysers: the loop response [3, n] (n >= 100, from 0.1 Hz)
// from records of its command u and response y, the crossing frequency
// (rad/s) and the phase there + 180 degrees. mode: units digit 0 closed
// loop (crossing at -3 dB), 1 open loop (0 dB); tens digit the number of
// records. QVRMD_FRS_iloop: u1/y1, u2/y2 (1 x 1024) and u3/y3 (1 x 512) at
// T, 8T and 64T. K4Z_QVR_FRS_iloop: u1/y1 at T and u2/y2 at 8T (1 x 256;
// s1 and s2 are checked only). R7K_IloopAnalyzer: records of 512 or 1024
// samples at T, 2T and 4T; its open loop removes a dead time of 1/30000 s.
int QVRMD_FRS_iloop(double* response, double* cross, double* phase, double* u3, double* u2, double* u1, double* y3,
                    double* y2, double* y1, double T, int mode, int n);
int K4Z_QVR_FRS_iloop(double* response, double* cross, double* phase, double* s1, double* u2, double* u1, double* s2,
                      double* y2, double* y1, double T, int mode, int n);
int R7K_IloopAnalyzer(double* response, double* cross, double* phase, double* u3, double* u2, double* u1, double* y3,
                      double* y2, double* y1, double T, int mode, int n);

// The discrete model A, B, C, D of the driven machine (at most 175 states;
// the caller's buffers hold them) from the measured response (gain dB,
// phase degrees, frequency rad/s: real rows of n) and the time record u, y
// (1 x 1024 each, period T): the mechanical model of the resonance pairs in
// series with a residual ARX model, the scale that matches the model to the
// measurement, and the gain limit.
int QVRMD_F2DSS(double* A, double* B, double* C, double* D, double* scale, double* limit, double* u, double* y,
                double T, double* gain, double* phase, double* freq, int n);

#ifdef __cplusplus
}
#endif
