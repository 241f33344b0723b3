// The graph annex of two nodes of a ROZ import (WM_GRAPH_ANNEX): a low and
// a high speed lost-motion result become one lost-motion node, a gain and a
// phase result one frequency-response node.

#include "AtsImportCommands.h"

#include "EngineGraphInfo.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"

#include <QFile>

namespace {

constexpr unsigned int kStringNoRozFile = 62007;
constexpr unsigned int kStringCannotAnnex = 62008;
constexpr unsigned int kStringRozUnreadable = 13515;

// The path without its extension (the part after the last "." behind the
// last separator).
QString WithoutExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot > path.lastIndexOf(u'/') ? path.left(dot) : path;
}

}  // namespace

std::intptr_t CAtsImportCommands::AnnexAtsGraphs(const _stNodeMsg& first, const _stNodeMsg& second) {
  if (!m_parts.dataMng || !m_parts.engine || !m_parts.pane) return 0;
  const int projectId = m_parts.pane->GetSelProjectID();
  if (Call(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(projectId)) != 1) return 0;
  {
    // Only the virtual NC is needed; its record goes at once.
    std::unique_ptr<_stNcSysInfo> nc;
    if (m_parts.engine->CreateVirtualDev(nc) != 1) return 0;
  }
  CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(projectId);
  CKYR2ViewOneTimeAdjustData* one = project ? project->GetOneTimeAdjustData(first.DataID) : nullptr;
  CKYR2ViewOneTimeAdjustData* two = project ? project->GetOneTimeAdjustData(second.DataID) : nullptr;
  if (!one || !two || !one->OpenAdjustData(1) || !two->OpenAdjustData(1)) return 0;
  const QString onePath = one->GetAtsFilePath();
  const QString twoPath = two->GetAtsFilePath();
  if (onePath.isEmpty() || twoPath.isEmpty()) return Show(kStringNoRozFile, kMbIconInformation), 0;
  int kind = -1;
  int nodeType = 0;
  _stAtsIniInfo info;
  if (ReadAtsEngineInfo(onePath, kind, nodeType, info) != 0) {
    Show(kStringRozUnreadable, kMbIconError, {WithoutExtension(onePath)});
    return 0;
  }
  QString name;
  if (info.TitleName == QStringLiteral("LOW_ATS") || info.TitleName == QStringLiteral("HIGH_ATS")) {
    name = QStringLiteral("LMC_ATS");
  } else if (info.TitleName == QStringLiteral("GAIN_ATS") || info.TitleName == QStringLiteral("PHASE_ATS")) {
    name = QStringLiteral("FRS_ATS");
  } else {
    return Show(kStringCannotAnnex, kMbIconInformation), 0;
  }
  // The kind is known before the files are loaded together: a pair that can
  // give no annex is not handed to the engine, which refuses it.
  if (const std::uint32_t code =
          m_parts.engine->LoadAtsFile(QFile::encodeName(onePath).constData(), QFile::encodeName(twoPath).constData());
      code != 0) {
    std::uint32_t style = kMbIconInformation;
    const QString text = m_parts.engine->GetErrorMessage(code, &style);
    if (m_parts.prompts) m_parts.prompts->ShowText(text, style);
    return 0;
  }
  const int made = CreateAnnexNode(one, two, name, nodeType);
  if (made == 0) Show(kStringCannotAnnex, kMbIconInformation);
  return made;
}

int CAtsImportCommands::CreateAnnexNode(CKYR2ViewOneTimeAdjustData* first, CKYR2ViewOneTimeAdjustData* second,
                                        const QString& name, int nodeType) {
  const int projectId = m_parts.pane ? m_parts.pane->GetSelProjectID() : -1;
  CKYR2ViewProjectData* project = m_parts.dataMng ? m_parts.dataMng->GetProjectDataPointer(projectId) : nullptr;
  if (!project) return 0;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node = project->SetAtsAnnexOneTime(first, second, nodeType);
  if (!node || !ReadEngineResults(node.get(), nodeType)) return 0;
  node->SetMCPPeriod();
  std::int32_t kindAndId = node->GetNodeFuncType();
  char16_t buffer[kReplyBufferChars] = {};
  mainframe::CopyToReply(name, buffer);
  if (Call(WM_ADD_DATA_NODE, mainframe::Arg(&kindAndId), mainframe::LArg(buffer)) == 0) return 0;
  node->SetAdjustBasicInfo(kindAndId, mainframe::ReplyText(buffer));
  const _stNodeMsg identity{kindAndId, node->GetNodeFuncType(), projectId};
  // The pane holds the node now: every later failure takes it out again
  // before the node goes, so that no entry is left without its node.
  const auto removeFromPane = [&] {
    Call(WM_DELETE_NODE, reinterpret_cast<std::uintptr_t>(&identity), reinterpret_cast<std::intptr_t>(node.get()));
  };
  if (!node->SetAtsAnnexCurveSetting(first, second)) {
    removeFromPane();
    return 0;
  }
  CKYR2ViewOneTimeAdjustData* added = node.get();
  project->SetFilePtrAndDataMap(added);
  project->AddOneTimeObject(node.release());
  const int saved = m_parts.dataMng->SaveProject(projectId);
  if (!saved) {
    Call(WM_DELETE_NODE, reinterpret_cast<std::uintptr_t>(&identity), reinterpret_cast<std::intptr_t>(added));
    project->DeleteOneTimeObject(added);
  }
  return saved;
}
