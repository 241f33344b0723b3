#pragma once
// CURVCALC32: the curve conversions of the graph view. Flat functions that
// keep no state that could change a result (the spectrum keeps its FFTW
// plans and window per length) and write only into the caller's buffers
// (allocated by the caller, as long as the input). Results: 0 done,
// 1 calculation failed, 2 bad argument, 3 arbitrary-path scale out of range.
//
// The sampling period comes in two forms: the ExtData functions take it in
// ms as a double (at least 1e-16); the others take a sampling tick count
// 1..8192 whose period is b' / 9 ms, b' = b below 7, else ((b + 1) / 8) * 8.
// Positions are in the axis unit (mm or degrees), velocities in that unit
// per minute.

#include <cstdint>

extern "C" {

enum {
  GRPH_OK = 0,
  GRPH_FAILED = 1,
  GRPH_BAD_ARGUMENT = 2,
  GRPH_SCALE_RANGE = 3,
};

// Input of the circle test.
struct _stConvertData {
  double* x;  // measured positions, mm
  double* y;
  int32_t count;
  uint32_t autoDivision;       // nonzero: the division is chosen from the data
  uint32_t deviationDivision;  // with autoDivision: from the largest radial deviation
  double angleWindow;          // degrees, half-width of the zones around the axes
  double refRadius;            // commanded radius, mm
  double plotRadius;           // radius of the drawn reference circle
  uint32_t offsetReset;
  double division;  // µm, used when autoDivision is 0 (0 or less: 2 µm)
  double offsetX;   // plot offsets in units of the division
  double offsetY;
};

struct _stConvertedResult {
  double* x;  // plot coordinates, n points
  double* y;
  int32_t count;
  double division;     // µm
  double radiusError;  // µm, reference radius less the measured mean radius
  double roundness;    // µm, outside the axis zones
  double zoneSpread;   // µm, the largest spread within one run in an axis zone
  double centerX;      // µm
  double centerY;
};

struct _stArbitErrConvData {
  double* refX;
  double* refY;
  double* measX;
  double* measY;
  int32_t count;
  uint32_t autoScale;  // 1: the scale is chosen from the largest error
  double period;       // ms
  double scale;        // µm per division, 0.001..1000000
};

struct _stArbitErrConvTickData {
  double* refX;
  double* refY;
  double* measX;
  double* measY;
  uint32_t count;
  int32_t ticks;
  uint32_t autoScale;
  double scale;
};

struct _stArbitErrConvResult {
  double* x;
  double* y;
  uint32_t count;
  double scale;  // µm per division used
  double refXMax;
  double refXMin;
  double refYMax;
  double refYMin;
};

struct _stFFTConvData {
  double* data;
  int32_t count;
  double period;  // ms
};

struct _stFFTConvTickData {
  double* data;
  uint32_t count;
  int32_t ticks;
};

struct _stFFTConvResult {
  double* frequency;  // Hz, n values written
  double* amplitude;  // dB, n values written
  int32_t count;      // n / 2, the points shown
};

struct _stOvershootParam {
  double undershootAllowance;  // response units, >= 0
  double holdTime;             // s, >= 0.3
  double settleTime;           // s, >= 0.5
};

// Times in s; -1 in a value: no such excursion; -2: not measurable.
struct _stOvershootHalf {
  double peakTime;
  double overshoot;
  double undershootTime;
  double undershoot;
};

// First half for a positive excursion of the reference, second for a negative one.
struct _stOvershootInfo {
  _stOvershootHalf positive;
  _stOvershootHalf negative;
};

int grphConvertDifference(const double* x, const double* y, int n, double a, double b, double* out,
                          int* count);
int grphConvertVelocity(const double* x, int n, int ticks, double* out, int* count, int rotary);
int grphConvertAcceleration(const double* v, int n, int ticks, double* out, int* count);
int grphConvertResultantVelocity(const double* x, const double* y, const double* z, int n, int ticks,
                                 double* out, int* count);
int grphConvertResultantVelocityFromVel(const double* vx, const double* vy, const double* vz, int n,
                                        int ticks, double* out, int* count);
int grphConvertCircularError(_stConvertData* in, _stConvertedResult* out);
int grphConvertLoopBack(const double* x, int n, double length, double* out, int* count);
int grphConvertFFT(const _stFFTConvTickData* in, _stFFTConvResult* out);
int grphConvertBit(const uint32_t* words, int n, int bit, uint32_t* out, int* count);
int grphConvertOffset(const double* x, int n, double c, double* out);
int grphConvertArbitErr(const _stArbitErrConvTickData* in, _stArbitErrConvResult* out);
int grphConvertAccelerationFromDist(const double* x, int n, int ticks, double* out, int* count);
int grphConvertAccelerationFromDistForMm(const double* x, int n, int ticks, double* out, int* count);
int grphConvertAccelerationFromDistForDeg(const double* x, int n, int ticks, double* out, int* count);
int grphConvertAccelerationFromVelForDeg(const double* v, int n, int ticks, double* out, int* count);
int grphConvertAccelerationFromVelForRpm(const double* v, int n, int ticks, double* out, int* count);
int grphGetOvershootInfo(const double* ref, const double* resp, int n, int ticks,
                         _stOvershootInfo* records, int recordCount, const _stOvershootParam* param);
int grphConvertAccelerationLerp(const double* v, int n, int ticks, double* out, int* count);
int grphConvertAccelerationLerpFromVelForDeg(const double* v, int n, int ticks, double* out, int* count);
int grphConvertAccelerationLerpFromVelForRpm(const double* v, int n, int ticks, double* out, int* count);
int grphConvertExtDataVelocity(const double* x, int n, double* out, int* count, int rotary,
                               double period);
int grphConvertExtDataAcceleration(const double* v, int n, double* out, int* count, double period);
int grphConvertExtDataResultantVelocity(const double* x, const double* y, const double* z, int n,
                                        double* out, int* count, double period);
int grphConvertExtDataResultantVelocityFromVel(const double* vx, const double* vy, const double* vz,
                                               int n, double* out, int* count, double period);
int grphConvertExtDataFFT(const _stFFTConvData* in, _stFFTConvResult* out);
int grphConvertExtDataArbitErr(const _stArbitErrConvData* in, _stArbitErrConvResult* out);
int grphConvertExtDataAccelerationFromDist(const double* x, int n, double* out, int* count,
                                           double period);
int grphConvertExtDataAccelerationFromDistForMm(const double* x, int n, double* out, int* count,
                                                double period);
int grphConvertExtDataAccelerationFromDistForDeg(const double* x, int n, double* out, int* count,
                                                 double period);
int grphConvertExtDataAccelerationFromVelForDeg(const double* v, int n, double* out, int* count,
                                                double period);
int grphConvertExtDataAccelerationFromVelForRpm(const double* v, int n, double* out, int* count,
                                                double period);
int grphGetExtDataOvershootInfo(const double* ref, const double* resp, int n,
                                _stOvershootInfo* records, int recordCount,
                                const _stOvershootParam* param, double period);

}  // extern "C"
