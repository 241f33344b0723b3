/*
 * Reads sampling data from the NC through the core interface and stores it as a new adjustment
 * node in a project. NCSampling builds the node, lets the core fill its record, resolves the
 * channels' axes and passes the node to StoreNode. StoreNode has the main window name it, adds it
 * to the project, saves and shows the graph. Until the project takes it, a unique pointer owns the
 * node, so an early return frees it.
 */
#include "NcSamplingImport.h"

#include <memory>

#include "AdjustPorts.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureRecords.h"
#include "MeasureRunPorts.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "lang/language_resource.h"

namespace adjustmng {

bool MainFrameNcSamplingShell::HasMainWindow() { return platform::MainWindow() != 0; }
std::optional<mainframe::AddedNode> MainFrameNcSamplingShell::AddDataNode(int kind, const QString& baseName) {
  return mainframe::AddDataNode(kind, baseName);
}
// The third argument is not passed on; only text and style reach the main window.
void MainFrameNcSamplingShell::MessageBox(const QString& text, unsigned int style, int) {
  mainframe::MessageBox(text, style);
}
// The message carries the addresses of the caller's node and name, so both must stay valid until
// it has been handled.
void MainFrameNcSamplingShell::ShowNodeGraph(const _stNodeMsg& node, const QString& name) {
  platform::SendToMainWindow(WM_SHOW_NODE_GRAPH, mainframe::Arg(&node), mainframe::LArg(&name));
}

// "Name(3)" gives "Name"; a name without a bracket stays whole.
QString NcSamplingGraphName(const QString& nodeName) {
  const qsizetype open = nodeName.lastIndexOf(u'(');
  return open < 0 ? nodeName : nodeName.left(open);
}

int CNcSamplingImport::NCSampling(int projectId) {
  if (!m_core || !m_dataMng || !m_shell || !m_shell->HasMainWindow()) return 0;
  CKYR2ViewProjectData* project = m_dataMng->GetProjectDataPointer(projectId);
  _stNcSysInfo* nc = project ? m_dataMng->GetProjectNCSysInfo(projectId) : nullptr;
  if (!nc) return 0;
  auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc);
  if (node->InitNCSamplingAdjustData() == 0) return 0;
  node->SetSubSysInfo(static_cast<std::uint32_t>(nc->NcSubSysInfo));
  _stMeasurementCommonData* record = node->GetAdjMeasureCommonInfoPtr();
  if (!record) return 0;
  std::uint32_t code = m_core->ReadNCSamplingSettingInfo(record);
  // A read that brought no sampled text leaves no node either.
  if (code == 0 && (record->SampledData == nullptr || record->SampledDataLength <= 0)) code = kCoreNoAdjustedData;
  if (code != 0) {
    std::uint32_t style = kMbIconInformation;
    const QString text = m_core->GetErrorMessage(code, &style);
    m_shell->MessageBox(text, style, 0);
    return 0;
  }
  // Units and axes are set only after a successful read, since the axis step rewrites the channel
  // settings in the record.
  node->InitNodeUnitInfo();
  UpDataSysAxisInfo(project, record);
  return StoreNode(*project, node.release());
}

int CNcSamplingImport::StoreNode(CKYR2ViewProjectData& project, CKYR2ViewOneTimeAdjustData* node) {
  // Takes ownership at once, so a refused name frees the node.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> owned(node);
  const std::optional<mainframe::AddedNode> added =
      m_shell->AddDataNode(kNcSamplingNodeKind, QString::fromUtf16(kNcSamplingBaseName));
  if (!added || added->DataID < 0) return 0;
  node->SetAdjustBasicInfo(added->DataID, added->Name);
  node->SetDefaultCurveSettings(1);
  project.SetFilePtrAndDataMap(node);
  project.AddOneTimeObject(owned.release());
  // The raw pointer is still usable after the release because the project now holds the node.
  node->AdjustCurveSettingUnitData();
  const int saved = project.SaveProject();
  const _stNodeMsg identity{added->DataID, kNcSamplingNodeKind, project.GetProjectID()};
  // A failed save is only reported: the node stays in the project, its graph is shown and the
  // result is still 1.
  if (saved == 0)
    m_shell->MessageBox(QString::fromStdString(lang::LoadString(20595)), kMbIconError, 20595);
  m_shell->ShowNodeGraph(identity, NcSamplingGraphName(added->Name));
  return 1;
}

void CNcSamplingImport::UpDataSysAxisInfo(const CKYR2ViewProjectData* project, _stMeasurementCommonData* record) {
  if (!project || !record) return;
  for (_stChannelSetting& channel : record->ChannelSettings) {
    int system = channel.SysNo;
    QString axis;
    QString mark;
    // The call fills locals, so the channel's old axis name stays intact as input until all
    // results are in.
    project->GetSysAxisInfo(channel.AxisName, system, axis, mark);
    channel.SysNo = system;
    channel.AxisName = axis;
    channel.ChannelText = mark;
  }
}

}  // namespace adjustmng
