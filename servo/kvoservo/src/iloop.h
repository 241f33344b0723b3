#pragma once
// The pieces of the current-loop analysers: the single-rate band estimate
// with its seam ramp, the closed-loop to open-loop conversion and the
// crossing search.

namespace kvoservo {

// Seam record of EstimateRecordBand: [unused, unused, seam position,
// previous seam position] (positions count the header).
struct SeamRecord {
  int fields[4];
};

// One record's ARX model of the given order at period T, stored into gain
// and phase (rows [1, n]); kinds 1 and 2 ramp into the values the previous
// record left above the seam. 11 for a kind outside 0..2 or a seam that
// leaves no two positions to compare.
int EstimateRecordBand(double* gain, double* phase, double* freq, double* u, double* y, int order, SeamRecord* seam,
                       int n, double T, int kind);

// The open loop X / (1 + q X) of the closed loop H with the dead time tau
// removed (X = H e^(jw tau)); q = -1 when c is below 1, else +1. 13 at a
// frequency where 1 + q X is zero (nothing is written then).
int ClosedToOpenLoop(double* gain_out, double* phase_out, double* freq_out, double* gain, double* phase,
                     double* freq, double period, double tau, double c);

// The last down-crossing of the threshold (-3 dB for units digit 0, 0 dB
// for 1) of the response [3, n]: its frequency and its phase + 180; both
// 0.0 without one.
void FindCrossing(const double* response, int units, double* freq, double* phase);

}  // namespace kvoservo
