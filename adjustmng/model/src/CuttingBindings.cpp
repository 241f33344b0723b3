/*
 * Passes the calls of a cutting or travel run straight on to the core interface object, with
 * arguments and return values unchanged. CCuttingRunWorker makes such calls through its core port
 * in a fixed order: sampling settings, progress, write, start, repeated progress, read, then
 * adjusted parameters. The program dialog and progress view use the program and status calls.
 */
#include "CuttingBindings.h"

#include "coreif/KYR2ViewCoreIF.h"

// The run worker goes on to the NC only when this returns 0.
std::uint32_t CoreIFCuttingCore::GetAdjustSamplingInfo(_stMeasurementCommonData* data) {
  return m_core.GetAdjustSamplingInfo(data);
}
std::uint32_t CoreIFCuttingCore::GetAdjustProgress(_stVGNAdjustProgress* progress) {
  return m_core.GetAdjustProgress(progress);
}
// The run worker passes -1 for both sync axes and takes a return of 0xFFFFFFFF as no error to
// report.
std::uint32_t CoreIFCuttingCore::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) {
  return m_core.GetAdjustedParams(node, syncAxis1, syncAxis2);
}
std::uint32_t CoreIFCuttingCore::FinishMeasure() { return m_core.FinishMeasure(); }
std::uint32_t CoreIFCuttingCore::WriteG01Prg(_stG01Setting* settings) { return m_core.WriteG01Prg(settings); }
std::uint32_t CoreIFCuttingCore::StartG01Adjust(_stG01Setting* settings) { return m_core.StartG01Adjust(settings); }
std::uint32_t CoreIFCuttingCore::ReadG01AdjustedData(_stG01Setting* settings) {
  return m_core.ReadG01AdjustedData(settings);
}
std::uint32_t CoreIFCuttingCore::WriteTravelAllSettings(_stALLTData* settings) {
  return m_core.WriteTravelAllSettings(settings);
}
std::uint32_t CoreIFCuttingCore::StartTravelAllAdjust(_stALLTData* settings) {
  return m_core.StartTravelAllAdjust(settings);
}
std::uint32_t CoreIFCuttingCore::ReadTravelAllAdjustedData(_stALLTData* settings) {
  return m_core.ReadTravelAllAdjustedData(settings);
}
std::uint32_t CoreIFCuttingCore::GetG01CreatPrg(_stG01Setting* settings) { return m_core.GetG01CreatPrg(settings); }
std::uint32_t CoreIFCuttingCore::WriteProgram(_stMeasurementCommonData* data) { return m_core.WriteProgram(data); }
QString CoreIFCuttingCore::GetNCStatusMessage(std::uint32_t stage) { return m_core.GetNCStatusMessage(stage); }
