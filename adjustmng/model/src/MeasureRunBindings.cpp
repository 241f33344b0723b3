/*
 * Passes the measurement run's requests on to the core interface and the main window, so the run
 * itself needs to know neither. Core calls go to m_core and hand its codes back unchanged; the
 * message lookups are static calls, and the shell calls go to free functions. No order is enforced
 * here: selecting the system, writing, starting, polling and reading must come from the caller in
 * the right sequence.
 */
#include "MeasureRunPorts.h"

#include "MainFrameMessages.h"
#include "coreif/KYR2ViewCoreIF.h"

void CoreIFMeasureRunCore::SetSelectSysNo(int system) { m_core.SetSelectSysNo(system); }
// The run passes its useNCProgram setting as the second argument in the read before the settings
// are written, and 0 in the polls.
std::uint32_t CoreIFMeasureRunCore::GetTimeAdjustProgress(_stVGNAdjustProgress* progress, int first) {
  return m_core.GetTimeAdjustProgress(progress, first);
}
std::uint32_t CoreIFMeasureRunCore::WriteMeasureSettingInfo(_stMeasurementCommonData* data, int withWatch) {
  return m_core.WriteMeasureSettingInfo(data, withWatch);
}
std::uint32_t CoreIFMeasureRunCore::WriteProgram(_stMeasurementCommonData* data) { return m_core.WriteProgram(data); }
std::uint32_t CoreIFMeasureRunCore::WriteProgramEnd(_stMeasurementCommonData* data) {
  return m_core.WriteProgramEnd(data);
}
std::uint32_t CoreIFMeasureRunCore::StartTimeAdjust() { return m_core.StartTimeAdjust(); }
std::uint32_t CoreIFMeasureRunCore::FinishMeasure() { return m_core.FinishMeasure(); }
std::uint32_t CoreIFMeasureRunCore::ReadMeasureAdjustedData(_stMeasurementCommonData* data, int kind) {
  return m_core.ReadMeasureAdjustedData(data, kind);
}
int CoreIFMeasureRunCore::IsMulSys() { return m_core.IsMulSys(); }
std::uint32_t CoreIFMeasureRunCore::DeleteMeasureProgram(const QString& name, int system, int systemCount,
                                                         int multiSystem) {
  // utf16() points into the string's own zero-terminated buffer. The caller holds the name for the
  // whole call, so the pointer stays valid that long.
  return m_core.DeleteMeasureProgram(reinterpret_cast<const char16_t*>(name.utf16()), system, systemCount,
                                     multiSystem);
}
std::uint32_t CoreIFMeasureRunCore::GetFRSSetting(_stFreRespondData* pond) { return m_core.GetFRSSetting(pond); }
std::uint32_t CoreIFMeasureRunCore::WriteFRSSetting(_stFreRespondData* pond, int levelChanged) {
  return m_core.WriteFRSSetting(pond, levelChanged);
}
std::uint32_t CoreIFMeasureRunCore::StartFRSCommand() { return m_core.StartFRSCommand(); }
std::uint32_t CoreIFMeasureRunCore::GetFRSAdjustProgress(_stVGNAdjustProgress* progress) {
  return m_core.GetFRSAdjustProgress(progress);
}
std::uint32_t CoreIFMeasureRunCore::GetFRSAdjustedInfo(_stFreRespondData* pond, int drivenAxisNo) {
  return m_core.GetFRSAdjustedInfo(pond, drivenAxisNo);
}
std::uint32_t CoreIFMeasureRunCore::StopAdjustOrMeasure(const char* word) { return m_core.StopAdjustOrMeasure(word); }
std::uint32_t CoreIFMeasureRunCore::ReadNCSamplingSettingInfo(_stMeasurementCommonData* data) {
  return m_core.ReadNCSamplingSettingInfo(data);
}
std::uint32_t CoreIFMeasureRunCore::FinishAdjust() { return m_core.FinishAdjust(); }
QString CoreIFMeasureRunCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}
QString CoreIFMeasureRunCore::GetMeasureStatusMessage(int stage) {
  return CKYR2ViewCoreIF::GetMeasureStatusMessage(static_cast<std::uint32_t>(stage));
}

bool MainFrameMeasureRunShell::HasMainWindow() { return platform::MainWindow() != 0; }
int MainFrameMeasureRunShell::GetSystemCount() { return mainframe::GetSystemCount(); }
// An empty result means that no mask could be had, which is different from a mask of 0;
// DeletePrograms treats both as no system masked out.
std::optional<int> MainFrameMeasureRunShell::GetSystemMask() { return mainframe::GetSystemMask(); }
void MainFrameMeasureRunShell::MessageBox(const QString& text, unsigned int style) {
  mainframe::MessageBox(text, style);
}
