#pragma once
// Resonance pairs of a gain curve: an anti-resonance (a dip) followed at a
// higher frequency by a resonance (a peak). The frequency-response
// analysers share the search, the choice of the reported pair and the phase
// correction around each pair.
//
// Gain rows are in dB, phase rows in degrees, frequency rows in rad/s, each
// a real row buffer of the same length. A pair list is a row buffer with
// room for kMaxPairs entries (2 + kMaxPairs doubles); a position counts the
// buffer's two header doubles, so the first data element is position 2.
// With no pair kept every list is the empty buffer [0, 0].

namespace kvoservo {

constexpr int kMaxPairs = 150;

// Scans the whole curve up to 2*pi*limit rad/s, and past it while a pair is
// open; raises *limit (Hz) to 1.2 times the last kept resonance when that is
// above it. 4 when the counts of dips and peaks differ, 200 above kMaxPairs.
int FindResonancePairs(double* res_pos, double* res_freq, double* anti_pos, double* anti_freq,
                       double* limit, double* gain, double* freq);

// The same search inside the band lower .. upper (Hz); 10 unless both rows
// are real rows, 4 when their sizes differ, 13 when lower > upper.
int FindResonancePairsInRange(double* res_pos, double* res_freq, double* anti_pos, double* anti_freq,
                              double lower, double upper, double* gain, double* freq);

// The resonance and anti-resonance (rad/s) of a three-row response [3, n]
// (gain, phase, frequency); both 0.0 when it has no pair.
int PickResonance(double* res, double* anti, double* response);

// Lifts the phase behind each pair whose peak lags its dip by more than 180
// degrees, then brings phases above 135 degrees down by 360. The phase row
// is unchanged when the search fails (its code) or finds no pair.
int CorrectResonancePhase(double* gain, double* phase, double* freq, double limit);

}  // namespace kvoservo
