/*
 * Adapters that give the LM3 adjustment code its core calls, partner axis lookups and program
 * texts. The core calls pass straight through to m_core and hand its results back unchanged. The
 * partner lookup reads the axis's sync information from the project and turns the name found there
 * into an axis number. The program source runs the maker, then has the node parse the programs
 * into an _stLMCProgram, or save them from one.
 */
#include "LmcBindings.h"

#include "AdjustProgramMaker.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "coreif/KYR2ViewCoreIF.h"

std::uint32_t CoreIFLmcCore::GetLM3AdjustInfo(const _stNcSysInfo* info, _stCircleAdjustInfo* settings) {
  return m_core.GetLM3AdjustInfo(info, settings);
}
std::uint32_t CoreIFLmcCore::WriteLM3Setting(_stCircleAdjustInfo* settings, int plane) {
  return m_core.WriteLM3Setting(settings, plane);
}
std::uint32_t CoreIFLmcCore::WriteLM3TestProgram(_stLMCProgram* programs, _stCircleAdjustInfo* settings, int plane) {
  return m_core.WriteLM3TestProgram(programs, settings, plane);
}
std::uint32_t CoreIFLmcCore::WriteProgramEnd(_stMeasurementCommonData* data) { return m_core.WriteProgramEnd(data); }
std::uint32_t CoreIFLmcCore::StartLM3Asjust() { return m_core.StartLM3Asjust(); }
std::uint32_t CoreIFLmcCore::GetLM3AdjustProgress(_stVGNAdjustProgress* progress) {
  return m_core.GetLM3AdjustProgress(progress);
}
std::uint32_t CoreIFLmcCore::ReadLM3AdjustedData(_stCircleAdjustInfo* settings) {
  return m_core.ReadLM3AdjustedData(settings);
}
std::uint32_t CoreIFLmcCore::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) {
  return m_core.GetAdjustedParams(node, syncAxis1, syncAxis2);
}
std::uint32_t CoreIFLmcCore::DeleteLM3Program(_stLMCProgram* programs, int system, int systemCount, int perSystem) {
  return m_core.DeleteLM3Program(programs, system, systemCount, perSystem);
}
std::uint32_t CoreIFLmcCore::RecoverLM3AdjustedParams() { return m_core.RecoverLM3AdjustedParams(); }
int CoreIFLmcCore::IsMulSys() { return m_core.IsMulSys(); }
QString CoreIFLmcCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return m_core.GetErrorMessage(code, style);
}

// An empty partner name gives -1 without a number lookup.
int ProjectLmcPartners::PartnerAxisNo(int system, int axis) {
  const QString name = PartnerName(system, axis);
  return name.isEmpty() ? -1 : m_project.GetDrivenAxisNo(system, name);
}

// A failed lookup gives an empty string, which PartnerAxisNo turns into -1.
QString ProjectLmcPartners::PartnerName(int system, int axis) {
  _stSynAxisInfo info;
  if (m_project.GetAxisInfo(system, axis, info) == 0) return QString();
  return info.CommandAxisName;
}

int MakerLmcProgramSource::MakePrograms(_stLMCProgram& programs) {
  // Without a node the programs stay untouched and the result is 0.
  if (!m_node) return 0;
  int error = 0;
  m_maker.MakeNodeProgram(error, -1, 0);
  // Runs after the maker, and also when the maker reported an error; the caller gets that error as
  // the return value.
  m_node->ParseLMCPrg(&programs);
  return error;
}

void MakerLmcProgramSource::SavePrograms(const _stLMCProgram& programs) {
  if (m_node) m_node->SaveLMCPrg(&programs);
}
