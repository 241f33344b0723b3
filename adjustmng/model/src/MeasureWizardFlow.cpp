// The measurement wizard's start, its buttons and its texts.

#include "MeasureWizardFlow.h"

#include <QThread>

#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureFlowTexts.h"
#include "MeasureRecords.h"
#include "ZWDebugger.h"

using namespace measurewizard;
using adjustmng::kIdCancel;
using adjustmng::kIdOk;
using adjustmng::kMbIconError;
using adjustmng::kMbIconInformation;
using adjustmng::kMbOkCancel;

// The model is created here but has no node or NC data until OnInitDialog binds it.
CMeasureWizardFlow::CMeasureWizardFlow(int projectId, int kind)
    : m_nProjectId(projectId), m_nKind(kind), m_model(std::make_unique<CMeasureWizardModel>(kind)) {}

// A node never handed to the project is this wizard's to delete; the
// adjustment state of the core interface ends with the wizard.
CMeasureWizardFlow::~CMeasureWizardFlow() {
  // The model goes first because its binding holds a bare pointer to the node, which is released
  // only after this body.
  m_model.reset();
  if (m_b.core) m_b.core->FinishAdjust();
}

// Must come before OnInitDialog, which copies both values into the model's binding. Modes 1 to 3
// take over the old node's settings, and mode 2 also starts the run at once.
void CMeasureWizardFlow::SetResamplingInfo(int mode, CKYR2ViewOneTimeAdjustData* node) {
  m_nResamplingMode = mode;
  m_pResampled = node;
  if (node) node->DeleteImportData();
}

// Null as long as there is no node, so callers test the result.
_stMeasurementCommonData* CMeasureWizardFlow::Common() const {
  CKYR2ViewOneTimeAdjustData* node = Node();
  return node ? node->GetAdjMeasureCommonInfoPtr() : nullptr;
}

// The type behind the pointer depends on the kind: callers cast it to the circle data for 101 and
// to the tapping data for 117, and must check the kind first.
void* CMeasureWizardFlow::KindObject() const {
  CKYR2ViewOneTimeAdjustData* node = Node();
  return node ? node->GetAdjustDataObject() : nullptr;
}

bool CMeasureWizardFlow::IsDravik() const { return m_b.project && m_b.project->IsDravikProject(); }

// A null argument means a plain text; an empty but non-null one still goes through the formatting.
// With no prompter the answer is kIdOk, so questions count as confirmed.
int CMeasureWizardFlow::Prompt(int number, unsigned int style, const QString& argument) {
  const QString text = argument.isNull() ? measuretexts::Text(number) : measuretexts::Format(number, {argument});
  return m_b.prompter ? m_b.prompter->Show(number, text, style) : kIdOk;
}

void CMeasureWizardFlow::Refresh() {
  if (m_b.view) m_b.view->Refresh();
}

void CMeasureWizardFlow::OnShowErrorMessage(std::uint32_t code) {
  // This style stands unless the core sets another one for the code.
  std::uint32_t style = kMbIconInformation;
  const QString text = m_b.core ? m_b.core->GetErrorMessage(code, &style) : QString();
  if (m_b.prompter) m_b.prompter->Show(0, text, style);
}

QString CMeasureWizardFlow::ReadConfig(const QString& section, const QString& key) {
  return m_b.shell ? m_b.shell->ReadConfig(section, key) : QString();
}

void CMeasureWizardFlow::ResetSettingChannels() {
  if (m_b.view) m_b.view->ResetSettingChannels();
}

QString CMeasureWizardFlow::Title() const { return CMeasureWizardModel::GetCurDialogName(m_nKind); }

// Returns false if the wizard cannot start. The order matters: the model binds to the node, old
// settings must be in the record before the items are shown, and the axis preparations use the
// lists filled in step 6.
bool CMeasureWizardFlow::OnInitDialog() {
  // 1. The project and its NC information.
  if (!m_b.project || !m_b.nc || !m_b.core) return false;
  // 2. The new node, with the drive and motor data and the sub-system mask.
  if (!m_pNode && !m_pHandedOver) m_pNode = std::make_unique<CKYR2ViewOneTimeAdjustData>(m_b.nc);
  m_pNode->SetDirverMotorData(m_b.driveMotor);
  m_pNode->SetSubSysInfo(static_cast<std::uint32_t>(m_b.nc->NcSubSysInfo));
  // 3. The kind's object; the model binds to it.
  CMeasureWizardModel::Binding binding;
  binding.node = m_pNode.get();
  binding.nc = m_b.nc;
  binding.project = m_b.project;
  binding.core = m_b.core;
  binding.prompter = m_b.prompter;
  binding.hooks = this;
  binding.inputUnit = m_b.units.InputUnit == 1 ? 1 : 0;
  binding.resamplingMode = m_nResamplingMode;
  binding.resampled = m_pResampled;
  // The later steps use the common record without a further test, so its absence ends the start
  // here.
  if (!m_model->Bind(binding) || !Common()) return false;
  // 4. The settings of the node measured again.
  if (m_nResamplingMode >= 1 && m_nResamplingMode <= 3) {
    if (!ResamplingProcess()) return false;
    // 5. A lost-motion plane is measured again as a circle.
    if (m_pResampled->GetNodeType() == kNodeLMC) {
      // Clearing the flag makes step 8 set default channels in place of the ones just copied.
      m_nSettingsTaken = 0;
      Common()->InSamplingCycle = 4;
      Common()->MaxSamplingTIme = QStringLiteral("100");
    }
  }
  // 6. Items, program and the NC's readings.
  if (!OnMeasureWizardInit()) {
    if (m_b.view) m_b.view->EndWizard(kIdCancel);
    return false;
  }
  // 7. The kind's axis and tapping preparations.
  if (m_nKind == 106 && !AxisCombo1Text().isEmpty()) m_pNode->SetBackForthAxisName(AxisCombo1Text());
  if (m_nKind == 117) {
    // GetSettingInfo reads the tap type only for a first measurement, so one that is repeated
    // depends on this call.
    if (const std::uint32_t code = m_b.core->GetNCTabType(static_cast<_stMeasureTapData*>(KindObject()))) {
      OnShowErrorMessage(code);
      return false;
    }
    // A nonzero result is the number of a channel that does not fit the tapping type. Mode 2 goes
    // straight to the run, so it reports the channel and ends; the other modes fall back to the
    // default setting.
    if (const int channel = m_model->GetTapErrorSamplingCH(); channel != 0) {
      if (m_nResamplingMode == 2) {
        Prompt(20617, kMbIconInformation, QString::number(channel));
        if (m_b.view) m_b.view->EndWizard(kIdCancel);
        return false;
      }
      m_model->SetDefaultSetting(0);
    }
  }
  // 8. Default channels unless settings were taken over.
  if (!m_nSettingsTaken) m_pNode->SetDefaultSamplingSettings(IsDravik() ? 1 : 0);
  // 9. Measured again at once.
  if (m_nResamplingMode == 2) {
    OnBnClickedBtnMeasure();
    return true;
  }
  // 10.
  InitDravikDlg();
  ShowSamplingConditionInfo();
  Refresh();
  return true;
}

// Returns 1 once the old settings are in the new node, and 0 if a node or record is missing.
int CMeasureWizardFlow::ResamplingProcess() {
  if (!m_pResampled || !m_pNode) return 0;
  _stMeasurementCommonData* common = Common();
  const _stMeasurementCommonData* old = m_pResampled->GetAdjMeasureCommonInfoPtr();
  if (!common || !old) return 0;
  // In the first case the whole node is copied, otherwise only the common record.
  if (m_pResampled->IsMeasureFunction() == 1) {
    m_pNode->Copy(m_pResampled);
  } else {
    // The record without the old node's sampled data: the block stays the
    // old node's own and is never freed twice.
    common->Assign(*old, 1);
  }
  // Done after both ways of copying. The length goes to 0 together with the pointer, so no reader
  // counts on bytes that are not there.
  common->SampledData = nullptr;
  common->SampledDataLength = 0;
  m_nSettingsTaken = 1;
  return 1;
}

QString CMeasureWizardFlow::AxisCombo1Text() const { return m_model->AxisCombo1().Text(); }
QString CMeasureWizardFlow::AxisCombo2Text() const { return m_model->AxisCombo2().Text(); }

// A result of 0 makes OnInitDialog end the wizard with kIdCancel.
int CMeasureWizardFlow::OnMeasureWizardInit() {
  _stMeasurementCommonData* common = Common();
  if (!common) return 0;
  // 1. Help, labels, axes.
  ShowHelpInfo();
  m_model->ShowAxisNameList();
  // 2. The program name.
  m_strProgramName = measuretexts::Format(13532, {DefaultMeasureProgramName(m_b.nc->NCType, m_b.connectionType)});
  // 3-4. Item lists (defaults for a record never measured), stored unchecked.
  m_model->ShowItemSettings();
  InitProgramSysNo();
  // 5. The NC's readings.
  if (!GetSettingInfo()) return 0;
  // 6. The program.
  if (!IsDravik()) ShowMeasureProgram();
  return 1;
}

// Reads the NC's values step by step; the first error is shown and stops the rest with 0.
int CMeasureWizardFlow::GetSettingInfo() {
  _stMeasurementCommonData* common = Common();
  if (!common) return 0;
  // Code 0 is success. Any other code is shown here, so the callers below only have to return.
  const auto failed = [this](std::uint32_t code) {
    if (code == 0) return false;
    OnShowErrorMessage(code);
    return true;
  };
  if (failed(m_b.core->GetWatchOutData(m_b.nc, common))) return 0;
  // Needs the watch list from the read just above.
  SetDefaultParams();
  if (failed(m_b.core->GetMeasureHighSamplingStatus(common))) return 0;
  if (m_nResamplingMode >= 1 && m_nResamplingMode <= 3) {
    // Runs after the defaults, so what it sets is not overwritten by them.
    m_model->SetResamplingWatchDataParams();
    if (failed(m_b.core->ReadMCPPeriod(common))) return 0;
  } else {
    if (failed(m_b.core->GetAdjustSamplingInfo(common))) return 0;
    if (m_nKind == 117 && failed(m_b.core->GetNCTabType(static_cast<_stMeasureTapData*>(KindObject())))) return 0;
  }
  return 1;
}

void CMeasureWizardFlow::SetDefaultParams() {
  _stMeasurementCommonData* common = Common();
  if (!common) return;
  for (_stWatchOutData& watch : common->WatchList) {
    // Values 1 are the NC's, values 2 the ones the run writes.
    _stVersionInfo& now = watch.WatchValues2;
    // The first value stands for the whole entry: if it is filled, none of the four is touched,
    // and if it is empty, all four are taken from the NC's values.
    if (!now.UICreateVersion.isEmpty()) continue;
    const _stVersionInfo& defaults = watch.WatchValues1;
    now.UICreateVersion = defaults.UICreateVersion;
    now.UIChangeVersion = defaults.UIChangeVersion;
    now.CoreCreateVersion = defaults.CoreCreateVersion;
    now.CoreChangeVersion = defaults.CoreChangeVersion;
  }
}

int CMeasureWizardFlow::SpindleCount() const { return m_b.nc ? m_b.nc->MainAxisNum : 0; }

// The units go to the node before the model saves its settings. A result of 0 stops the
// measurement.
int CMeasureWizardFlow::SaveMeasureUIInfo(int checks) {
  QThread::msleep(100);
  if (m_pNode) m_pNode->SetUnitSettingInfo(m_b.units);
  return m_model->SaveSettingData(IsDravik() ? 0 : 1, checks);
}

// Checks the entries, saves them to the record, builds the request and runs it. A refusal returns
// before the wizard is hidden, so the user can correct the entry and press again.
void CMeasureWizardFlow::OnBnClickedBtnMeasure() {
  // 1-2.
  _stMeasurementCommonData* common = Common();
  if (!common || !m_b.nc || !m_pNode) return;
  // Asked for these three kinds when the NC has two or more spindles; anything but OK stops here.
  if (SpindleCount() > 1 && (m_nKind == 108 || m_nKind == 109 || m_nKind == 117) &&
      Prompt(14146, kMbIconInformation | kMbOkCancel) != kIdOk) {
    return;
  }
  // 4. The wizard's own program must be there.
  if (!IsDravik() && m_model->ControlOf(kUseProgram).checked && m_model->ProgramText().isEmpty()) {
    Prompt(20632, kMbIconInformation);
    return;
  }
  // 5.
  if (!SaveMeasureUIInfo(3)) return;
  if (IsNeedWritePrg() && !CheckProgramForWrite(common->TestPrgName, common->TestProgramData + common->TestPrgText3))
    return;
  // 6. The run's request.
  MeasureRunRequest request;
  request.kind = m_nKind;
  request.title = Title();
  request.adjustText = GetAdjustText();
  request.watchParams = m_nWatchChanged;
  CreateOtherSysPrg(common);
  // The run gets the node's own record, not a copy, so the node has to live until the run returns.
  request.data = common;
  request.resampling = m_nResamplingMode == 2 ? 1 : 0;
  request.useNCProgram = IsNeedWritePrg();
  // 7.
  if (m_b.view) {
    // Hidden only for the run; OnSamplingFinished shows it again if the wizard goes on.
    m_b.view->ShowWizard(false);
  }
  SaveTempletFile();
  // Without a runner the result is 0 and is handled like a run that did not succeed.
  const int result = m_b.run ? m_b.run->Run(request) : 0;
  OnSamplingFinished(result);
}

// Only result 1 leads to saving. If the run or the saving fails, the wizard comes back with the
// focus on the measure button. In mode 2 it ends with kIdOk in both cases.
void CMeasureWizardFlow::OnSamplingFinished(int result) {
  const int done = result == 1 ? OnSamplingOK() : 0;
  if (done == 0 && m_nResamplingMode != 2) {
    if (m_b.view) {
      m_b.view->ShowWizard(true);
      m_b.view->FocusControl(kMeasureButton);
    }
    return;
  }
  if (m_b.view) m_b.view->EndWizard(kIdOk);
}

int CMeasureWizardFlow::OnSamplingOK() {
  if (!m_pNode) return 0;
  ReadMeasuredParams();
  const QString name = GetAddNodeName();
  // With no name nothing is saved, and the 0 brings the wizard back.
  if (name.isEmpty()) return 0;
  return SaveAndShowCurve(name);
}

int CMeasureWizardFlow::ReadMeasuredParams() {
  CKYR2ViewOneTimeAdjustData* node = Node();
  if (!node) return 0;
  // An error is shown but does not throw the measurement away: the result stays 1.
  if (const std::uint32_t code = m_b.core->GetAdjustedParams(node)) OnShowErrorMessage(code);
  return 1;
}

// Systems count from 1 here and from 0 in the model.
QString CMeasureWizardFlow::SysSub(int system) const {
  return m_model->IsSubSystem(system - 1) ? QStringLiteral("(SUB)") : QString();
}

// Kind 101 names both axes with their systems from the stored header, the others use the combo
// texts. A lone apostrophe stands for a kind without a text or a missing object.
QString CMeasureWizardFlow::GetAdjustText() const {
  if (!KindObject()) return QStringLiteral("'");
  switch (m_nKind) {
    case 101: {
      const auto* o = static_cast<const _stMeasureCircleData*>(KindObject());
      const _stMeaDouAxisComInfo& h = o->Header;
      return measuretexts::Format(16784, {QString::number(h.SystemNo1), SysSub(h.SystemNo1), h.AxisName1,
                                          QString::number(h.SystemNo2), SysSub(h.SystemNo2), h.AxisName2});
    }
    case 106:
    case 108:
    case 109:
    case 110:
    case 112: return measuretexts::Format(16786, {AxisCombo1Text()});
    case 111:
    case 117:
    case 118: return measuretexts::Format(16835, {AxisCombo1Text(), AxisCombo2Text()});
    default: return QStringLiteral("'");
  }
}

int CMeasureWizardFlow::SetMeasureSetData(MeasureSettingHandover& out) {
  // Kind 111 cannot go on without its second axis, so the handover is refused before it is filled.
  if (m_nKind == 111 && AxisCombo2Text().isEmpty()) {
    Prompt(20521, kMbIconInformation);
    return 0;
  }
  // An axis text loses its "(...)" tail when the part after "-" holds one.
  const auto cut = [](QString text) {
    const qsizetype dash = text.indexOf(u'-');
    const qsizetype open = text.lastIndexOf(u'(');
    // In "$1-X(A)" the bracket at 4 lies behind the dash at 2, so "$1-X" is left. In "$1(SUB)-X"
    // the bracket comes first and the text stays whole.
    if (dash >= 0 && open > dash) text.truncate(open);
    return text;
  };
  out = MeasureSettingHandover();
  out.axis1 = cut(AxisCombo1Text());
  // A hidden second list may still hold a text, so its axis is passed on only while it is visible.
  if (m_model->ControlOf(kAxisCombo2).visible) out.axis2 = cut(AxisCombo2Text());
  out.kind = m_nKind;
  out.isZK5D = m_model->IsZK5DSeriesAxis();
  out.settingsTaken = m_nSettingsTaken;
  out.watchChanged = m_nWatchChanged;
  if (m_nKind == 117 && KindObject()) out.tapType = static_cast<const _stMeasureTapData*>(KindObject())->TapType;
  return 1;
}

void CMeasureWizardFlow::OnBnClickedBtnSetting() {
  MeasureSettingHandover handover;
  if (!SetMeasureSetData(handover) || !m_b.view) return;
  // Result 1 means the settings were accepted, and they then count as taken over. The updates
  // below also run after a cancelled dialog.
  if (m_b.view->RunSettingDialog(handover) == 1) m_nSettingsTaken = 1;
  UpdataProgramSysNo();
  ShowSamplingConditionInfo();
  Refresh();
  m_b.view->FocusControl(kSettingButton);
}

// Builds the text from the node's current settings, so it has to run again after they change.
// Without a core the longest time is left empty.
void CMeasureWizardFlow::ShowSamplingConditionInfo() {
  CKYR2ViewOneTimeAdjustData* node = Node();
  if (!node || !Common()) return;
  m_strConditionText =
      measuretexts::Format(13538, {node->GetSamplingConditionCommand(), node->GetSamplingConditionPeriod(),
                                   m_b.core ? m_b.core->GetMeasureMaxSmpTime(Common()) : QString()}) +
      node->GetSamplingConditionChannelSetting(0);
}

// The wizard ends only if the question is confirmed.
void CMeasureWizardFlow::OnCancel() {
  if (Prompt(20634, kMbIconInformation | kMbOkCancel) != kIdOk) return;
  if (m_b.view) m_b.view->EndWizard(kIdCancel);
}

void CMeasureWizardFlow::OnSetDefault() {
  m_model->OnSetDefault();
  Refresh();
}

void CMeasureWizardFlow::ShowHelpInfo() {
  int number = 0;
  switch (m_nKind) {
    case 101:
    case 106:
    case 118: number = 16785; break;
    case 108:
    case 109:
    case 111: number = 16826; break;
    case 110: number = 61204; break;
    case 112: number = 16815; break;
    case 117: number = 16844; break;
    default: break;
  }
  m_strHelpText = number ? measuretexts::Text(number) : QString();
}

// The Dravik layout: no program controls and no item list; the rest moves up.
void CMeasureWizardFlow::InitDravikDlg() {
  // The moves below are relative to the present positions, so a second call would shift the
  // controls again; OnInitDialog makes the one call.
  if (!IsDravik()) return;
  for (int id : {kUseProgram, kSPStop, kSPWhirl, kWriteProgram, kCreateProgram, kProgramName, kProgramText, kItemList,
                 kProgramFrame, kSecondText}) {
    m_model->ControlOf(id).visible = false;
  }
  for (int id : {kCurveLabel, kCurveList, kConditionFrame, kConditionText, kSettingButton}) {
    m_model->ControlOf(id).top -= 230;
  }
  m_model->ControlOf(kMeasureButton).top -= 220;
  m_model->SetDialogHeight(m_model->DialogHeight() - 210);
}
