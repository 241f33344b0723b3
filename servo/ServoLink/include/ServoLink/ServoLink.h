#pragma once
// CServoLink: the servo analysis interface over the outside servo math
// library "servo.dll" and the toolbox KVOSERVO, both bound at run time by
// name. It identifies a discrete transfer function from excitation and
// response data and gives its frequency response, filters data, inverts
// matrices, and evaluates frequency responses (level crossings, gain and
// phase margins, vibration peaks).
//
// A frequency response is a CMatrix of at least 3 rows, one column per
// point: row 0 frequency in Hz (ascending), row 1 gain in dB, row 2 phase in
// degrees. Results: 0 done, kServoLinkError for unusable input or a missing
// library, any other code comes from the servo math library unchanged.

#include "ServoLink/Matrix.h"
#include "platform/library.h"

// A fixed list of at most 1200 results; an append to a full list is dropped.
struct _DOUBLELIST {
  double values[1200];
  int count;
};

// The same for column indexes.
struct _INDEXLIST {
  int values[1200];
  int count;
};

struct _DOUBLEPOINT {
  double x;
  double y;
};

class CServoLink {
 public:
  enum : int { kServoLinkError = 100 };

  CServoLink();
  CServoLink(const CServoLink& other) = default;
  ~CServoLink();
  CServoLink& operator=(const CServoLink& other);

  // data: row 0 excitation, row 1 response. out: 3 x n (Hz, dB, degrees)
  // over 400 logarithmic points from low to high Hz.
  int CalculateFrequencyResponse(CMatrix* out, const CMatrix& data, double lowHz, double highHz,
                                 double period, int na, int nb) const;
  // Direct-form difference equation with zero initial conditions on every
  // row of x; b and a lose their common leading zeros in place.
  int DigitalFilter(CMatrix* out, CMatrix* b, CMatrix* a, const CMatrix& x) const;
  int Inv(CMatrix* out, const CMatrix& in) const;

  // Values of valueRow where levelRow crosses level, ascending, as 1 x k.
  int GetCrossPointValue(CMatrix* out, const CMatrix& data, int levelRow, int valueRow,
                         double level) const;
  // peaks 3 x n (Hz, dB, height), gain margins 1 x n, phase margins 2 x n
  // (degrees, Hz), phase-margin frequencies 1 x n; empty when none.
  int GetFreqRspsInfo(const CMatrix& response, CMatrix* peaks, CMatrix* gainMargins,
                      CMatrix* phaseMargins, CMatrix* phaseMarginFreqs) const;

  static void DownDimension(double* buffer, const CMatrix& m);
  static int DataCheck(const CMatrix& m);
  int DataCheck(const CMatrix& a, const CMatrix& b) const;
  static void SetDPoint(_DOUBLEPOINT* point, double x, double y);

 protected:
  int Init();
  void End();
  platform::HMODULE LoadServoDll() const;
  platform::HMODULE LoadKvoServoDll() const;
  void* GetProcAddressInServoDll(const char* name) const;
  void* GetProcAddressInKvoServoDll(const char* name) const;

  static void GetGainMargine(const CMatrix& response, void* list);
  static void GetPhaseMargine(const CMatrix& response, void* margins, void* freqs);
  static void GetVidPeak(const CMatrix& response, void* freqs, void* gains, void* heights);

 private:
  int Arx(CMatrix& out, const CMatrix& y, const CMatrix& u, int na, int nb) const;
  int Dbode(CMatrix& out, const CMatrix& num, const CMatrix& den, double lo, double hi, int count,
            double period) const;

  platform::HMODULE servo_ = nullptr;
  platform::HMODULE kvoServo_ = nullptr;
};
