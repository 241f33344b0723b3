// Reading all NC parameters of the selected project into a new ALL.PRM
// node: the NC call on a worker behind the waiting dialog, the node and
// its record added on the GUI thread after the wait.

#include "MeasureCommands.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "MainFrameProtocol.h"

#include <memory>

namespace {

constexpr unsigned int kStringReadFailed = 20522;
constexpr unsigned int kStringRead = 14148;
constexpr unsigned int kStringNodeCountFailed = 20583;
constexpr unsigned int kStringNodeLimit = 20584;

}  // namespace

QString CMeasureCommands::AllPrmStorageName(const QString& nodeName) {
  return CKYR2ViewProjectData::AllPrmStorageName(nodeName);
}

std::optional<CMeasureCommands::Box> CMeasureCommands::NodeCountText(int projectId) const {
  if (!m_parts.pane) return StringBox(kStringNodeCountFailed, kMbIconError);
  const int count = m_parts.pane->GetProjectDataNodeCount(projectId, -1);
  if (count == -1) return StringBox(kStringNodeCountFailed, kMbIconError);
  if (count >= kMaxDataNodesPerProject) {
    return StringBox(kStringNodeLimit, kMbIconInformation, {m_parts.pane->GetProjectNodeName(projectId)});
  }
  return std::nullopt;
}

int CMeasureCommands::StartReadAllPrm(unsigned int textId, bool errorBox, bool successBox) {
  const auto fail = [&](std::optional<Box> box = std::nullopt) {
    if (errorBox) ShowBox(box ? box : StringBox(kStringReadFailed, kMbIconError));
    return 0;
  };
  if (!m_parts.dataMng || !m_parts.core || !m_parts.waiting) return fail();
  const int projectId = SelectedProjectId();
  CKYR2ViewProjectData* project = projectId >= 0 ? m_parts.dataMng->GetProjectDataPointer(projectId) : nullptr;
  if (!project) return fail();
  if (std::optional<Box> full = NodeCountText(projectId)) return fail(full);
  const _stNcSysInfo* info = project->GetNcSysInfo();
  if (!info) return fail();
  const _stNcSysInfo nc = *info;  // the worker reads its own copy
  const Box routeBox = RouteBox(nc);
  IMeasureCore& core = *m_parts.core;
  std::optional<Box> ncBox;
  QByteArray text;
  std::uint32_t code = 0;
  // One end per wait, posted by the worker itself; every box opens after it.
  m_parts.waiting->RunBehindWaitingDialog(textId, [&](platform::WindowId dialog) {
    ncBox = MakeNcCurrent(core, nc, routeBox);
    if (!ncBox) code = core.ReadAllPrm(text);
    platform::Post(dialog, framesent::WM_ADJUST_THREAD_END);
  });
  if (ncBox) {
    ShowBox(ncBox);
    return fail();
  }
  if (code != 0 || text.isEmpty()) return fail();
  std::unique_ptr<_stAllPRM> record;
  CKYR2ViewProjectData::NewAllPrmConstruct(record);
  record->Data = text;
  record->DataLength = static_cast<int>(text.size());
  // The pane adds "ALL.PRM (<time>)" under the selected project; a refusal
  // adds nothing, and the record goes with it.
  std::int32_t kindAndId = NODEKIND_ALL_PRM;
  char16_t name[kReplyBufferChars] = {};
  if (!m_parts.protocol || m_parts.protocol->Call(WM_ADD_DATA_NODE, mainframe::Arg(&kindAndId), mainframe::LArg(name)) == 0 ||
      kindAndId <= 0) {
    return fail();
  }
  record->StorageName = AllPrmStorageName(mainframe::ReplyText(name));
  record->ID = kindAndId;
  project->AddAllPrmInfo(std::move(record));
  if (successBox) ShowBox(StringBox(kStringRead, kMbIconInformation));
  return 1;
}
