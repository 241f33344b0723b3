/*
 * Lets code written against ICuttingCore, such as CCuttingRunWorker and CCuttingCreateModel, work
 * on a CKYR2ViewCoreIF object without knowing that class.
 */
#pragma once
// The cutting and travel-all ports bound to the core interface.

#include "CuttingPorts.h"

// A forward declaration is enough because only a reference is kept here; code that calls into the
// core needs the full definition.
class CKYR2ViewCoreIF;

class CoreIFCuttingCore : public ICuttingCore {
 public:
  explicit CoreIFCuttingCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData* data) override;
  std::uint32_t GetAdjustProgress(_stVGNAdjustProgress* progress) override;
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) override;
  std::uint32_t FinishMeasure() override;
  std::uint32_t WriteG01Prg(_stG01Setting* settings) override;
  std::uint32_t StartG01Adjust(_stG01Setting* settings) override;
  std::uint32_t ReadG01AdjustedData(_stG01Setting* settings) override;
  std::uint32_t WriteTravelAllSettings(_stALLTData* settings) override;
  std::uint32_t StartTravelAllAdjust(_stALLTData* settings) override;
  std::uint32_t ReadTravelAllAdjustedData(_stALLTData* settings) override;
  std::uint32_t GetG01CreatPrg(_stG01Setting* settings) override;
  std::uint32_t WriteProgram(_stMeasurementCommonData* data) override;
  QString GetNCStatusMessage(std::uint32_t stage) override;

 private:
  // Borrowed, not owned: the core must outlive this object and any run or page still holding it as
  // a port. Being a reference, it cannot be null or rebound, so the class is not assignable.
  CKYR2ViewCoreIF& m_core;
};
