#pragma once
// The frequency-response measurement's own state in the plug-in data block:
// the 1,936 bytes after the plug-in's fields (atsc_freq_rsps_fields.h). It
// lives in shared memory, so it holds no pointer; the matrices are kept
// beside the block (freq_rsps_matrices.h).

#include <cstddef>
#include <cstdint>

#include "atsCommon/ats_types.h"
#include "atsCommon/atsc_freq_rsps_fields.h"

namespace tunecmn {

// A splice of an accumulated response with a new one: cross-over, lower and
// upper limits in Hz, and the exponents of the blend's edges.
struct SpliceRecord {
  double dCross, dLower, dUpper, dLowerExp, dUpperExp;
};

// The excitation of one measurement phase.
struct PhaseSetting {
  std::int32_t nGainA;        // M-signal gain of the axis in NC units
  std::int32_t nGainB;        // of the tandem partner
  std::int32_t nRegNum;       // 11
  std::int32_t nInitRegState; // 1
  std::int32_t nGenTimeExp;   // 0 phase 1, 3 phase 2
  std::int32_t nSmpTimeExp;
  std::int32_t nAddPos;       // 1
  std::int32_t nNumOfData;    // ROZ.ini SamplingNumber
  double dMinAmplitude;
  double dBase;               // the base timing value of the phase
  double dBaseInverse;
  std::int32_t nRecords;      // records read from the phase's sampling file
  std::int32_t nReserved;
  double dSamplingValue;      // the file's period in ms
  // Per band: ARX orders, decimation and digital filter index.
  std::int32_t anArxA[3], anArxB[3], anDecimation[3], anFilter[3];
  SpliceRecord astSplice[2];  // band 1 with 2, the joined curve with band 3
};

// The ROZ.ini settings a measurement reads (section "FreqRsps").
struct FreqRspsSettings {
  std::int32_t nMinAmplitude;
  std::int32_t nMaxJudgeCount;
  std::int32_t nMaxMeasureCount;
  std::int32_t nReserved;
  double dDeltaGain;
  double dCoefficientOfCurrentFB;
  double dInitialGain;
  double dVibrationCheck;
  double dBandMin;
  double dBandMax;
};

struct MeasureState {
  double dGain;                // the current excitation gain
  double dTunedGain;           // the found gain in NC units
  std::int32_t nJudgeCount;
  std::int32_t nMeasureCount;
  double dK;                   // current factor of the axis
  double dP;                   // position factor of the axis
  double dPartnerP;            // position factor of the tandem partner
  std::int32_t nPp2;           // peak-to-peak of the second sampled channel
  std::int32_t nValid;         // 1 after atscInitializeVariable
  double dPp1;                 // peak-to-peak of the first sampled channel
  std::int32_t anSmpAddress[2];  // {17, 16}
  std::int32_t anUnitKind[2];    // 0 after atscInitializeVariable; 5 converts with the pitch
  std::int32_t nPhases;          // 2
  std::int32_t nReserved;
  PhaseSetting astPhase[2];
  SpliceRecord stPhaseSplice;
  std::uint8_t abPhaseValid[2][2];  // [phase][axis]
  std::uint8_t abReserved[4];
  std::int32_t anServo[8];  // VGN1, SSF2, FHz1, FHz2, SSF6, FHz4, FHz5, VIA after the measurement
  FreqRspsSettings stSettings;
};
static_assert(sizeof(MeasureState) <= kMeasureStateSize);

// The block's two parts, or null when the file has no plug-in data.
PluginFields* FieldsOf(ATS_HANDLE file);
MeasureState* StateOf(ATS_HANDLE file);

}  // namespace tunecmn
