#pragma once
// The travel-all pages' core port bound to the real core interface.

#include "TravelAllPagesModel.h"

class CKYR2ViewCoreIF;

class CoreIFTravelPagesCore : public ITravelPagesCore {
 public:
  explicit CoreIFTravelPagesCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetTravelAllPrg(_stALLTData* settings) override;
  std::uint32_t WriteProgram(_stMeasurementCommonData* data) override;
  QString GetNCStatusMessage(std::uint32_t stage) override;

 private:
  CKYR2ViewCoreIF& m_core;
};
