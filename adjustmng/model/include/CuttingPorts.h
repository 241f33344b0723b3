#pragma once
// What the cutting (G01) and travel-all adjustments and the cutting pages
// ask of the core interface, as one small interface the tests fake. 0 is
// success.

#include <QString>

#include <cstdint>

struct _stALLTData;
struct _stG01Setting;
struct _stMeasurementCommonData;
struct _stVGNAdjustProgress;
class CKYR2ViewOneTimeAdjustData;

class ICuttingCore {
 public:
  virtual ~ICuttingCore() = default;
  // The engine's sampled-measurement road both runs share.
  virtual std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData* data) = 0;
  virtual std::uint32_t GetAdjustProgress(_stVGNAdjustProgress* progress) = 0;
  virtual std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) = 0;
  virtual std::uint32_t FinishMeasure() = 0;
  // The G01 run.
  virtual std::uint32_t WriteG01Prg(_stG01Setting* settings) = 0;
  virtual std::uint32_t StartG01Adjust(_stG01Setting* settings) = 0;
  virtual std::uint32_t ReadG01AdjustedData(_stG01Setting* settings) = 0;
  // The travel-all run.
  virtual std::uint32_t WriteTravelAllSettings(_stALLTData* settings) = 0;
  virtual std::uint32_t StartTravelAllAdjust(_stALLTData* settings) = 0;
  virtual std::uint32_t ReadTravelAllAdjustedData(_stALLTData* settings) = 0;
  // The cutting pages: the program entry, the program written to the NC,
  // the status text of a progress stage.
  virtual std::uint32_t GetG01CreatPrg(_stG01Setting* settings) = 0;
  virtual std::uint32_t WriteProgram(_stMeasurementCommonData* data) = 0;
  virtual QString GetNCStatusMessage(std::uint32_t stage) = 0;
};
