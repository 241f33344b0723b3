// The frame's measurement and adjustment commands: the preparation of a
// command for the selected project, the wizards and dialogs it opens, the
// resampling of the active node and the NC sampling.

#include "MeasureCommands.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "MainFrameProtocol.h"
#include "MeasureCommandTables.h"

#include <memory>

namespace {

constexpr unsigned int kStringNcUnreachable = 62006;  // the NC behind a PLC route
constexpr int kDeviceTypeRoute = 1;

}  // namespace

int CMeasureCommands::SelectedProjectId() const { return m_parts.pane ? m_parts.pane->GetSelProjectID() : -1; }

// Only builds the box, so that it can be shown later by ShowBox. Without prompts the text is empty
// and the style is kept.
CMeasureCommands::Box CMeasureCommands::StringBox(unsigned int stringId, unsigned int style,
                                                  const QStringList& args) const {
  const QString format = m_parts.prompts ? m_parts.prompts->Text(stringId) : QString();
  return Box{mainframe::FormatPercentS(format, args), style};
}

void CMeasureCommands::ShowBox(const std::optional<Box>& box) {
  if (box && m_parts.prompts) m_parts.prompts->ShowText(box->text, box->style);
}

// Returns -1 for a number that is no command of this class, and 0 for a known one that did
// nothing. The two table lookups come before the switch, so a command found in a table never
// reaches its cases.
int CMeasureCommands::OnCommand(int command) {
  using namespace mainframe;
  // A command whose dialog is missing does nothing, also when a pane sends it.
  if (!IsAvailable(command)) return 0;
  if (AdjustWizardStep(command) != -1) return OnAdjustWizard(command);
  if (CommandToNodeType(command) != -1) return OnMeasureWizard(command);
  switch (command) {
    case 14042: return OnFrequencyResponse();
    case kCmdResampleSettings:
    case kCmdResampleNew: return OnResampling(command);
    case kCmdReadAllParams: return StartReadAllPrm(14149, true, true);
    case kCmdNcSampling: return OnNcSampling();
    case kCmdLogOutput: return OnLogOutput();
    default: return -1;
  }
}

// Follows the same order of lookups as OnCommand, so a command is tested against the dialog it
// would open. A command that needs none of these dialogs counts as available, also an unknown
// number, which OnCommand then answers with -1.
bool CMeasureCommands::IsAvailable(int command) const {
  using namespace mainframe;
  const auto has = [this](IMeasureDialogs::Kind kind) { return m_parts.dialogs && m_parts.dialogs->HasDialog(kind); };
  if (AdjustWizardStep(command) != -1) return has(IMeasureDialogs::kAdjustWizard);
  if (CommandToNodeType(command) != -1 || command == kCmdResampleSettings || command == kCmdResampleNew) {
    return has(IMeasureDialogs::kMeasureWizard);
  }
  if (command == 14042) return has(IMeasureDialogs::kFrequencyResponse);
  if (command == kCmdNcSampling) return has(IMeasureDialogs::kNcSampling);
  return true;
}

CMeasureCommands::Box CMeasureCommands::RouteBox(const _stNcSysInfo& nc) const {
  return StringBox(kStringNcUnreachable, kMbIconError, {nc.NCIP, nc.ConnectEntryText});
}

// No value means success; otherwise the result is the box to show. Nothing is shown here, because
// PrepareCommand runs this in the work of its preparation dialog. The route box comes in ready
// made, so the prompts are not used there.
std::optional<CMeasureCommands::Box> CMeasureCommands::MakeNcCurrent(IMeasureCore& core, const _stNcSysInfo& nc,
                                                                     const Box& routeBox) {
  // The NC is addressed by its device name, or by its IP text when it has no name.
  const QString name = nc.DeviceName.isEmpty() ? nc.NCIP : nc.DeviceName;
  const std::uint32_t code = core.SetCurrentNC(name, nc.NCSN);
  if (code == 0) return std::nullopt;
  if (nc.DeviceType == kDeviceTypeRoute) return routeBox;
  std::uint32_t style = kMbIconInformation;
  const QString text = core.GetCommErrorMessage(code, name, nc.NCSN, style);
  return Box{text, style};
}

// Makes the selected project's NC current and opens the command's function file behind a dialog.
// The result is 1 only when that file was opened; a command without a function file ends with 0.
// On success the data manager, core, dialogs and protocol are known to be present, which the
// callers rely on.
int CMeasureCommands::PrepareCommand(int command) {
  m_currentCommand = command;
  m_prepared = 0;
  const int projectId = SelectedProjectId();
  if (projectId < 0 || !m_parts.dataMng || !m_parts.core || !m_parts.dialogs || !m_parts.protocol) return 0;
  // The count check shows its own box, here on the GUI thread.
  if (m_parts.protocol->Call(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(projectId)) != 1) return 0;
  const _stNcSysInfo* info = m_parts.dataMng->GetProjectNCSysInfo(projectId);
  if (!info) return 0;
  const _stNcSysInfo nc = *info;  // the worker reads its own copy
  const std::string file(mainframe::FunctionFileOf(command));
  IMeasureCore& core = *m_parts.core;
  const Box routeBox = RouteBox(nc);
  std::optional<Box> box;
  bool opened = false;
  // The work writes to box and opened by reference, so RunPreparation must not return before the
  // work has ended.
  m_parts.dialogs->RunPreparation([&](platform::WindowId dialog) {
    box = MakeNcCurrent(core, nc, routeBox);
    if (!box && !file.empty()) {
      const std::uint32_t code = core.OpenFileHandle(file);
      if (code == 0) {
        opened = true;
      } else {
        std::uint32_t style = kMbIconInformation;
        const QString text = core.GetErrorMessage(code, &style);
        box = Box{text, style};
      }
    }
    // The end is posted on success and failure alike, and last, when box and opened have their
    // final values.
    platform::Post(dialog, framesent::WM_ADJUST_THREAD_END);
  });
  ShowBox(box);
  if (!opened) return 0;
  if (m_parts.windows) m_parts.windows->SaveCurveTemplates();
  if (mainframe::CommandToNodeType(command) != -1) ReadTemplateNode(command);
  m_prepared = 1;
  return 1;
}

// Called from PrepareCommand after its check of the data manager, so the pointer is not tested
// again here.
void CMeasureCommands::ReadTemplateNode(int command) {
  if (!m_parts.dataMng->OpenMeasureSettingTemplate()) return;
  if (CKYR2ViewOneTimeAdjustData* node = m_parts.dataMng->GetTempletOneTimeAdjustDataPtr(mainframe::CommandToNodeType(command))) {
    node->OpenAdjustData(1);
  }
}

int CMeasureCommands::OnAdjustWizard(int command) {
  const int projectId = SelectedProjectId();
  if (!PrepareCommand(command)) return 0;
  m_parts.dialogs->ShowAdjustWizard(mainframe::AdjustWizardStep(command), projectId);
  return 1;
}

int CMeasureCommands::OnMeasureWizard(int command) {
  if (!m_parts.pane || !m_parts.pane->HasWindow()) return 0;
  // The project is read before the preparation, so the wizard gets the one that was selected when
  // the command came.
  const int projectId = SelectedProjectId();
  if (!PrepareCommand(command)) return 0;
  const int nodeType = mainframe::CommandToNodeType(command);
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> copy;
  int mode = 0;
  CKYR2ViewOneTimeAdjustData* templet = m_parts.dataMng->GetTempletOneTimeAdjustDataPtr(nodeType);
  // A template that is not newly created is offered as the start values. It is copied first, so
  // fitting it to the project leaves the template alone. Mode 1 goes with a fitted copy; if the
  // fitting fails, mode stays 0 and the wizard gets no data.
  if (templet && templet->GetCreatType() != CREAT_NEW) {
    copy = std::make_unique<CKYR2ViewOneTimeAdjustData>(m_parts.dataMng->GetProjectNCSysInfo(projectId));
    copy->DeepCopy(templet, -1);
    if (m_parts.dataMng->ModifyMeasureSetting(copy.get(), projectId)) mode = 1;
  }
  // The wizard gets a plain pointer; the copy is destroyed when this method returns.
  m_parts.dialogs->RunMeasureWizard(projectId, nodeType, mode, mode == 1 ? copy.get() : nullptr);
  return 1;
}

int CMeasureCommands::OnFrequencyResponse() {
  if (!m_parts.pane || !m_parts.pane->HasWindow()) return 0;
  const int projectId = SelectedProjectId();
  if (!PrepareCommand(14042)) return 0;
  m_parts.dialogs->RunFrequencyResponse(projectId);
  return 1;
}

int CMeasureCommands::OnResampling(int command) {
  if (!m_parts.frameWindows || !m_parts.dataMng || !m_parts.dialogs) return 0;
  const std::optional<GraphWindowRecord> active = m_parts.frameWindows->ActiveRecord();
  if (!active) return 0;
  CKYR2ViewOneTimeAdjustData* node =
      m_parts.dataMng->GetOneTimeAdjustDataPtr(active->ProjectID, active->FunctionKind, active->DataID);
  if (!node) return 0;
  // PrepareCommand works on the selected project, so the active window's node is selected first if
  // it belongs to another project. A refused selection ends the command.
  if (active->ProjectID != SelectedProjectId()) {
    if (!m_parts.pane || m_parts.pane->SelectNode(active->ProjectID, active->FunctionKind, active->DataID) == 0) return 0;
  }
  m_resamplingNodeType = node->GetResamplingType();
  // The node's resampling type is turned into the matching measurement command, so the preparation
  // opens the function file of that measurement and not one for the resampling command itself.
  if (!PrepareCommand(mainframe::NodeTypeToCommand(m_resamplingNodeType))) return 0;
  auto copy = std::make_unique<CKYR2ViewOneTimeAdjustData>(m_parts.dataMng->GetProjectNCSysInfo(active->ProjectID));
  // The wizard works on a copy, so changes made in it do not reach the stored node. Mode 2 is for
  // the settings command and 3 for the new measurement.
  copy->DeepCopy(node, -1);
  const int mode = command == mainframe::kCmdResampleSettings ? 2 : 3;
  m_parts.dialogs->RunMeasureWizard(active->ProjectID, m_resamplingNodeType, mode, copy.get());
  return 1;
}

int CMeasureCommands::OnNcSampling() {
  if (!m_parts.pane || !m_parts.pane->HasWindow() || !m_parts.dataMng || !m_parts.core || !m_parts.dialogs) return 0;
  const int projectId = SelectedProjectId();
  if (projectId < 0 || !m_parts.protocol) return 0;
  if (m_parts.protocol->Call(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(projectId)) != 1) return 0;
  const _stNcSysInfo* info = m_parts.dataMng->GetProjectNCSysInfo(projectId);
  if (!info) return 0;
  // No function file is needed here, so the NC is made current directly on the calling thread,
  // without PrepareCommand and its dialog.
  if (const std::optional<Box> box = MakeNcCurrent(*m_parts.core, *info, RouteBox(*info))) return ShowBox(box), 0;
  m_parts.dialogs->StartNcSampling(projectId);
  return 1;
}
