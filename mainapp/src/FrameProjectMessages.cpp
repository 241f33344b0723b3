// The messages about projects: the selected project's NC record and flags,
// saves, the node count check, the NC-basic-information notice, and the
// project commands of the frame and the application object.

#include "MainFrameProtocol.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"

namespace {

// Answers the project messages by handing the work to the project commands, the data manager or
// the core, and reports save results and node limits in message boxes. CloseMode ties two messages
// together: it decides what WM_DEFERRED_CLOSE closes and whether OnSaveProject saves one project
// or all of them. PendingNcBasicInfo collects bits over several messages until OnNcBasicInfoSaved
// has both a project and the saved bit. Queries about NC data go to the selected project.
constexpr int kCloseAllFlags = -1;  // every flag bit of WM_CLOSE_PROJECT
constexpr unsigned int kStringNodeCountFailed = 20583;
constexpr unsigned int kStringNodeLimit = 20584;
constexpr unsigned int kStringSaveFailed = 20595;
constexpr unsigned int kStringSaved = 20596;

}  // namespace

std::intptr_t CMainFrameProtocol::ProjectMessage(const platform::Message& m) {
  IFrameProjectCommands* commands = m_parts.commands;
  switch (m.number) {
    case WM_DROPFILES_OPEN:
      if (commands) commands->OpenDroppedFile();
      return 0;
    case WM_ADD_RECENT_FILE:
      if (!commands) return 0;
      if (!m_rememberedPath.isEmpty()) commands->AddToRecentFileList(m_rememberedPath);
      return 1;
    case WM_DEFERRED_CLOSE: {
      // The copy keeps the three tests below on one value even if a close call changes CloseMode.
      const int mode = CloseMode;
      // wParam 1: the graph container's save failed; closing now would lose
      // the changes, so the waiting close is dropped and the project stays.
      if (commands && m.wParam != 1) {
        if (mode == 1) commands->CloseProjectById(0, kCloseAllFlags);
        if (mode == 2) commands->CloseAllProjects(false);
        // The frame closes only if closing all projects answered exactly 1; any other answer
        // leaves it open.
        if (mode == 3 && commands->CloseAllProjects(true) == 1 && m_parts.windows) m_parts.windows->CloseFrame();
      }
      // Cleared after a failed save too. Otherwise the next deferred message would repeat the
      // close, and OnSaveProject would go on saving all projects.
      CloseMode = 0;
      return 0;
    }
    case WM_MODIFY_TIME_CURVE_SETTING:
      if (m.wParam == 0 || !commands) return 0;
      commands->ModifyTimeCurveSetting(m.wParam);
      return 1;
    case WM_NEW_PROJECT: return commands ? commands->NewProject() : 0;
    case WM_OPEN_PROJECT: return commands ? commands->OpenProject() : 0;
    case WM_CLOSE_PROJECT:
      return commands ? commands->CloseProjectById(static_cast<int>(m.wParam), static_cast<int>(m.lParam)) : 0;
    case WM_OPEN_PROJECT_FILE: {
      const auto* path = reinterpret_cast<const QString*>(m.lParam);
      return commands && path ? commands->OpenProjectFile(*path) : 0;
    }
    case WM_SAVE_PROJECT:
      return OnSaveProject(m.wParam, reinterpret_cast<const std::int32_t*>(m.lParam));
    case WM_SAVE_ALL_PROJECTS: {
      if (!m_parts.dataMng) return 0;
      const int saved = m_parts.dataMng->SaveAllProject();
      // The failure box appears whatever wParam is; a non-zero wParam silences only the success
      // box.
      if (!saved) ShowString(kStringSaveFailed, {}, kMbIconError);
      if (saved && m.wParam == 0) ShowString(kStringSaved, {}, kMbIconInformation);
      return saved;
    }
    case WM_DATA_IMPORT: return commands ? commands->DataImport() : 0;
    case WM_INSTANCE_HANDOVER:
      if (commands) commands->InstanceHandOver();
      return 0;
    case WM_CHECK_NODE_COUNT: return OnCheckNodeCount(static_cast<int>(m.wParam));
    case WM_NC_BASIC_INFO_SAVED: return OnNcBasicInfoSaved(m.wParam);
    case WM_GET_SYSTEM_COUNT: {
      const _stNcSysInfo* info = SelectedNcInfo();
      return info ? info->NCSysNum : 0;
    }
    case WM_GET_NC_TYPE: {
      const _stNcSysInfo* info = SelectedNcInfo();
      // The message does not carry the buffer's size, so the sender must provide enough room;
      // AddNodeWithName passes kReplyBufferChars characters.
      if (!info || m.lParam == 0) return 0;
      mainframe::CopyToReply(info->NCType, reinterpret_cast<char16_t*>(m.lParam));
      return 1;
    }
    case WM_GET_SYSTEM_MASK: {
      const _stNcSysInfo* info = SelectedNcInfo();
      if (!info || m.wParam == 0) return 0;
      *reinterpret_cast<std::int32_t*>(m.wParam) = info->NcSubSysInfo;
      return 1;
    }
    case WM_IS_DRAVIK_PROJECT: {
      CKYR2ViewProjectData* project = SelectedProject();
      return project ? project->IsDravikProject() : 0;
    }
    case WM_IS_ATS_PROJECT: {
      CKYR2ViewProjectData* project = SelectedProject();
      // With no project selected the answer is 1, unlike the 0 of WM_IS_DRAVIK_PROJECT above.
      return project ? project->IsAtsImportProject() : 1;
    }
    case WM_GET_SELECTED_PROJECT: return SelectedProjectId();
    case WM_GET_ADJUST_SAMPLING_INFO: {
      auto* record = reinterpret_cast<_stMeasurementCommonData*>(m.wParam);
      if (!record || !m_parts.core) return 0;
      return m_parts.core->GetAdjustSamplingInfo(record);
    }
    case WM_GET_MAX_SAMPLING_TIME: {
      const auto* record = reinterpret_cast<const _stMeasurementCommonData*>(m.wParam);
      auto* out = reinterpret_cast<std::uint32_t*>(m.lParam);
      if (!record || !out || !m_parts.core) return 0;
      QList<_stChannelSetting> channels;
      // The answer is 1 even when no sampling information was found, and the output is then left
      // unwritten, so the sender must set it beforehand.
      if (m_parts.core->GetSamplingInfo(*record, channels) == 1) *out = m_parts.core->GetMeasureMaxSmpTime(channels);
      return 1;
    }
    default:
      return 0;
  }
}

std::intptr_t CMainFrameProtocol::OnSaveProject(std::uintptr_t noSuccessBox, const std::int32_t* errorBox) {
  if (!HasPane() || !m_parts.dataMng) return 0;
  int saved = 0;
  // In modes 2 and 3 all projects are about to close, so all are saved, not just the selected one.
  if (CloseMode == 2 || CloseMode == 3) {
    saved = m_parts.dataMng->SaveAllProject();
  } else {
    const int projectId = SelectedProjectId();
    if (!Project(projectId)) return 0;
    saved = m_parts.dataMng->SaveProject(projectId);
  }
  if (saved && noSuccessBox == 0) ShowString(kStringSaved, {}, kMbIconInformation);
  // A null errorBox still shows the failure; only a pointer to 0 silences it.
  if (!saved && (!errorBox || *errorBox != 0)) ShowString(kStringSaveFailed, {}, kMbIconError);
  return saved;
}

std::intptr_t CMainFrameProtocol::OnCheckNodeCount(int projectId) {
  if (!HasPane()) return 0;
  const int count = m_parts.pane->GetProjectDataNodeCount(projectId, -1);
  // -1 reports that counting failed, and is kept apart from a project with 0 nodes.
  if (count == -1) {
    ShowString(kStringNodeCountFailed, {}, kMbIconError);
    return 0;
  }
  // Reaching the limit is already too many, because the check is made for one more node.
  if (count >= kMaxDataNodesPerProject) {
    ShowString(kStringNodeLimit, {m_parts.pane->GetProjectNodeName(projectId)}, kMbIconInformation);
    return 0;
  }
  return 1;
}

std::intptr_t CMainFrameProtocol::OnNcBasicInfoSaved(std::uintptr_t bits) {
  constexpr std::int32_t kBit = static_cast<std::int32_t>(kNcBasicInfoSavedBit);
  // The project ID and the saved bit may come in separate messages and in either order, so bits
  // are added and not assigned.
  PendingNcBasicInfo |= static_cast<std::int32_t>(bits);
  // All three tests are needed: the saved bit is set, the value is not negative, and something
  // besides the bit is there to serve as the ID. If 3 arrives first, nothing happens; when the bit
  // follows, the ID left after masking is 3 and the notice is shown.
  if ((PendingNcBasicInfo & kBit) && PendingNcBasicInfo >= 0 && PendingNcBasicInfo != kBit) {
    const int projectId = PendingNcBasicInfo & ~kBit;
    // The notice is used up: a later save of the project shows nothing again.
    PendingNcBasicInfo = 0;
    if (m_parts.pane) m_parts.pane->ShowNCBasicInfoDlg(projectId);
  }
  return 1;
}
