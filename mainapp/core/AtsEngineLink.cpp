/*
 * Forwards the import's engine calls to the controller and returns its results unchanged. Each
 * controller call checks the pointer first, so the link also works without a controller and then
 * reports a fixed result. The ini file and error text calls are static on the core interface and
 * need no controller.
 */
#include "AtsEngineLink.h"

#include "KYR2ViewLogicControlMng.h"

namespace {

// Returned in place of an engine code when there is no controller.
constexpr std::uint32_t kNoController = 1;

}  // namespace

// Without a controller the result is 0, not kNoController, and out is left untouched.
int CAtsEngineLink::CreateVirtualDev(std::unique_ptr<_stNcSysInfo>& out) {
  return m_controller ? m_controller->CreateVirtualDev(out) : 0;
}

std::uint32_t CAtsEngineLink::GetAtsGraphKind(const QString& rozPath, const QString& iniPath, int* kind) {
  return m_controller ? m_controller->GetAtsGraphKind(rozPath, iniPath, kind) : kNoController;
}

std::uint32_t CAtsEngineLink::LoadAtsFile(const char* first, const char* second) {
  return m_controller ? m_controller->LoadAtsFile(first, second) : kNoController;
}

void CAtsEngineLink::GetAtsIniFileInfo(const QString& iniPath, _stAtsIniInfo* info) {
  CKYR2ViewCoreIF::GetAtsIniFileInfo(iniPath, info);
}

std::uint32_t CAtsEngineLink::ReadMeasureAdjustedData(_stMeasurementCommonData* data, int nodeType) {
  return m_controller ? m_controller->ReadMeasureAdjustedData(data, nodeType) : kNoController;
}

std::uint32_t CAtsEngineLink::ReadAtsLM3AdjustedData(_stMeasurementCommonData* data) {
  return m_controller ? m_controller->ReadAtsLM3AdjustedData(data) : kNoController;
}

std::uint32_t CAtsEngineLink::GetFRSAdjustedInfo(_stFreRespondData* data, int partner) {
  return m_controller ? m_controller->GetFRSAdjustedInfo(data, partner) : kNoController;
}

QString CAtsEngineLink::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}
