/*
 * Plain forwarding of the travel pages' calls: two go to the wrapped core object, while the status
 * text comes from CKYR2ViewCoreIF itself.
 */
#include "TravelPagesBindings.h"

#include "coreif/KYR2ViewCoreIF.h"

std::uint32_t CoreIFTravelPagesCore::GetTravelAllPrg(_stALLTData* settings) { return m_core.GetTravelAllPrg(settings); }

std::uint32_t CoreIFTravelPagesCore::WriteProgram(_stMeasurementCommonData* data) { return m_core.WriteProgram(data); }

QString CoreIFTravelPagesCore::GetNCStatusMessage(std::uint32_t stage) { return CKYR2ViewCoreIF::GetNCStatusMessage(stage); }
