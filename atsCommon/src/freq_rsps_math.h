#pragma once
// The arithmetic of the frequency-response measurement on responses (3
// rows: frequency in Hz ascending, gain in dB, phase in degrees), without
// the NC: joining two responses over a frequency band, the closed loop of
// an open loop, the phase's normal range, the anti-vibration peaks.

#include "ServoLink/Matrix.h"
#include "ServoLink/ServoLink.h"
#include "freq_rsps_block.h"

namespace tunecmn {

// Joins the accumulated response `a` with the new response `n`: n's points
// up to the blend, the blend of both, then a's points. A splice without a
// positive cross-over takes `a` whole.
CMatrix SpliceResponses(const CServoLink& link, const CMatrix& a, CMatrix n, const SpliceRecord& splice);

// The closed loop G / (1 + G) of an open-loop response, its phase unwrapped.
CMatrix ClosedLoopOf(const CMatrix& open);

// Shifts all phases of a response by the whole turns that bring its first
// phase near -90 degrees.
void NormalisePhase(CMatrix* response);

// Per vibration peak (3 rows: frequency, gain, height), the point of lowest
// open-loop gain since the previous peak (since the first point for the
// first): 2 rows, frequency and gain.
CMatrix AntiVibrationPeaks(const CMatrix& open, const CMatrix& vib);

// The value of `row` at frequency f by linear interpolation; false outside
// the response's frequencies.
bool ValueAt(const CMatrix& response, int row, double f, double* value);

// Peak-to-peak of one row.
double PeakToPeak(const CMatrix& m, int row);

}  // namespace tunecmn
