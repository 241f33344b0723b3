// The measurement wizard's test program: its name, the maker's variants,
// the main and end programs, the write to the NC and the part system that
// runs it.

#include "MeasureWizardFlow.h"

#include "AdjustRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureFlowTexts.h"
#include "MeasureRecords.h"
#include "ProgramMakerTables.h"

using namespace measurewizard;
using adjustmng::kIdOk;
using adjustmng::kMbIconError;
using adjustmng::kMbIconInformation;
using adjustmng::kMbOkCancel;

// Gives the catalogue row's number when either type is still empty, for the listed NC families and
// for a PCI0 connection; otherwise its name. An empty ncType alone is therefore enough to get the
// number.
QString DefaultMeasureProgramName(const QString& ncType, const QString& connectionType) {
  const adjustmng::DefaultProgramRow* row = adjustmng::FindDefaultProgram(101, -1);
  const bool numbered = ncType.isEmpty() || connectionType.isEmpty() || ncType.startsWith(QLatin1String("YQ3")) ||
                        ncType.startsWith(QLatin1String("ZK300UM")) || ncType.startsWith(QLatin1String("ZK300BM")) ||
                        connectionType == QLatin1String("PCI0");
  return QString::fromLatin1(numbered ? row->number : row->name);
}

// Only the first colon splits the text: "1: O100" gives "O100", and "a:b:c" gives "b:c". Text
// without a colon is kept whole, trimmed.
QString StoredProgramName(const QString& editText) {
  const qsizetype colon = editText.indexOf(u':');
  return (colon < 0 ? editText : editText.mid(colon + 1)).trimmed();
}

// The radius is compared as text, so for kind 118 "0" gives 8 while "0.0" or an empty string gives
// 9. Kinds without variants give -1.
int MeasureProgramVariant(int kind, int mode, int systemType, const QString& radius) {
  switch (kind) {
    case 108: return mode == 1 ? 6 : 5;
    case 117: return systemType != 0 ? 1 : 0;
    case 118: return radius == QLatin1String("0") ? 8 : 9;
    default: return -1;
  }
}

namespace {

// The core interface's code for an argument it refuses.
constexpr std::uint32_t kCoreBadArgumentCode = 4083;

// Kinds that get their text from MakeNodeProgram. Kinds 111 and 112 are left out because they have
// no main program, only the text from CreateProgramText.
bool MakesProgram(int kind) {
  return kind == 101 || kind == 106 || kind == 108 || kind == 109 || kind == 110 || kind == 117 || kind == 118;
}

bool IsAsciiText(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x7F) return false;
  }
  return true;
}

}  // namespace

// Returns 1 when the flow may go on and 0 when it may not. Only showError 1 treats a failed or
// empty main program as an error; with other values the texts are stored as they came and the
// result is 1.
int CMeasureWizardFlow::GetMeasureProgram(int showError) {
  // 1.
  _stMeasurementCommonData* common = Common();
  if (!m_b.core || !common || !m_b.project || !m_pNode || !m_b.nc || !m_b.maker) return 0;
  if (IsDravik() && !m_model->FillingDefaults()) return 1;
  // 2-3.
  m_b.maker->Init(m_pNode.get());
  if (m_nKind == 111 || m_nKind == 112) return 0;
  int variant = -1;
  // Without its object, kind 108 keeps -1 instead of choosing between 5 and 6 by orientation mode.
  if (m_nKind == 108 && !KindObject()) {
    variant = -1;
  } else {
    const QString radius = m_nKind == 118 ? static_cast<const _stOptionOrgData*>(KindObject())->Radius : QString();
    variant = MeasureProgramVariant(m_nKind, m_model->OrientationMode(), m_b.systemType, radius);
  }
  int error = 0;
  const QString main = m_b.maker->MakeNodeProgram(error, variant, 0);
  const bool failed = error != 0;
  QString end;
  // The last argument selects the text: 0 for the main program, 1 for the end program. The end
  // stays empty if the main one failed, and kind 118 uses 8 or 9 for its main program only.
  if (!failed) end = m_b.maker->MakeNodeProgram(error, m_nKind == 118 ? -1 : variant, 1);
  // 4.
  if (m_nKind == 108) m_model->SetModePrograms(m_model->OrientationMode(), main, end);
  // 5.
  if (showError != 1 || (!main.isEmpty() && !failed)) {
    common->TestProgramData = main;
    m_model->SetProgramText(main);
    m_model->SetEndProgramText(end);
    return 1;
  }
  // Reached only with showError 1. The common record and the model's current texts are still the
  // earlier ones, since nothing was stored above.
  Prompt(20770, kMbIconError);
  return 0;
}

QString CMeasureWizardFlow::CreateOtherSysPrg() {
  if (!m_pNode || !m_b.core || !m_b.project || !m_b.maker) return {};
  m_b.maker->Init(m_pNode.get());
  if (!MakesProgram(m_nKind)) return m_b.maker->CreateProgramText();
  // Kind 118 takes -1 here, as for the end program in GetMeasureProgram, so no radius is needed
  // and an empty one is passed.
  const int variant = m_nKind == 118 ? -1 : MeasureProgramVariant(m_nKind, m_model->OrientationMode(), m_b.systemType, {});
  int error = 0;
  return m_b.maker->MakeNodeProgram(error, variant, 1);
}

// Fills TestPrgText3 only while it is empty, so a text already there is never replaced.
void CMeasureWizardFlow::CreateOtherSysPrg(_stMeasurementCommonData* common) {
  if (!common || IsDravik() || !m_b.nc || !common->TestPrgText3.isEmpty()) return;
  int subSystems = 0;
  for (int s = 0; s < m_b.nc->NCSysNum; ++s) subSystems += m_model->IsSubSystem(s) ? 1 : 0;
  // At least two systems that are not subsystems are needed. Three systems with one subsystem
  // leave 2 and the text is made; two with one leave 1 and nothing happens.
  if (m_b.nc->NCSysNum - subSystems > 1) common->TestPrgText3 = CreateOtherSysPrg();
}

// The stored last measurement's unit decides whether its program still holds.
int CMeasureWizardFlow::ShowMeasureProgram() {
  _stMeasurementCommonData* common = Common();
  if (IsDravik() || !common || !m_pNode || !m_b.core || !m_b.project) return 0;
  const bool again = m_nResamplingMode >= 1 && m_nResamplingMode <= 3;
  // The current unit is reduced to 1 or 0 before the comparison. On a match the stored texts are
  // shown again; otherwise the programs are made anew, unless a subsystem is selected.
  if (again && GetLastMeasureInputUnit() == (m_b.units.InputUnit == 1 ? 1 : 0)) {
    m_model->SetProgramText(common->TestProgramData);
    if (common->TestPrgText3.isEmpty()) common->TestPrgText3 = CreateOtherSysPrg();
    m_model->SetEndProgramText(common->TestPrgText3);
  } else if (!m_model->IsSelectedSubSystem()) {
    if (m_nKind == 108 && KindObject()) {
      auto* pos = static_cast<_stSPMeasurePosData*>(KindObject());
      // Kind 108 is made twice: here with SPPosType 1, then through the general branch below with
      // 0. The second pass leaves its texts in the model, and SPPosType ends at 0.
      pos->SPPosType = 1;
      GetMeasureProgram(0);
      pos->SPPosType = 0;
    }
    if (MakesProgram(m_nKind)) {
      if (!GetMeasureProgram(0)) return 0;
    } else if (m_nKind == 111 || m_nKind == 112) {
      m_model->SetProgramText({});
      if (m_b.maker) {
        m_b.maker->Init(m_pNode.get());
        m_model->SetEndProgramText(m_b.maker->CreateProgramText());
      }
    }
  }
  // The check box means the opposite of the node's flag: it is checked when the NC's own program
  // is not used. SaveCommonData turns it round again for UseNCPrg.
  const int useOwn = m_pNode->IsUseNCProgram() ? 0 : 1;
  m_model->ControlOf(kUseProgram).checked = useOwn != 0;
  m_model->EnableControl(useOwn);
  Refresh();
  m_model->OnBnClickedCheckNotUse();
  return 1;
}

// Each check ends the click before a program is made, so the maker works on settings that were
// saved and found in range. Passing 1 makes a failure visible to the user.
void CMeasureWizardFlow::OnBnClickedCreatePrg() {
  if (m_model->IsNULLValue()) return;
  if (!m_model->SaveSettingData(0, 1)) return;
  if (!m_model->CheckPrgListRang()) return;
  GetMeasureProgram(1);
  Refresh();
}

// The edit goes to both places because the write tests the model's text for emptiness but sends
// the common record.
void CMeasureWizardFlow::OnEnPrgDataChange(const QString& text) {
  m_model->SetProgramText(text);
  if (_stMeasurementCommonData* common = Common()) common->TestProgramData = text;
}

int CMeasureWizardFlow::IsNeedWritePrg() const {
  const _stMeasurementCommonData* common = Common();
  if (!m_b.project || !common || !Node() || IsDravik()) return 0;
  if (Node()->IsUseNCProgram()) return 0;
  return m_model->ProgramText().isEmpty() ? 0 : 1;
}

// Returns 1 to go on. The question is asked only with more than one spindle and kind 108, 109 or
// 117; without an NC the answer is 0, which ends the write.
int CMeasureWizardFlow::IsUsedThisSPMessage() {
  if (!m_b.nc) return 0;
  if (SpindleCount() <= 1 || (m_nKind != 108 && m_nKind != 109 && m_nKind != 117)) return 1;
  return Prompt(14146, kMbIconInformation | kMbOkCancel) == kIdOk ? 1 : 0;
}

// The user's name and text reach the NC only as the core interface would
// take them; a refusal is shown before anything is written.
bool CMeasureWizardFlow::CheckProgramForWrite(const QString& name, const QString& text) {
  // The capital O is removed from a copy, so "O100" is tested as "100" while the stored name keeps
  // its letter.
  if (!m_b.core->IsProgramName(QString(name).remove(u'O')) || !IsAsciiText(text)) {
    OnShowErrorMessage(kCoreBadArgumentCode);
    return false;
  }
  return true;
}

void CMeasureWizardFlow::OnBnClickedWriteNCPrg() {
  // 1-3.
  _stMeasurementCommonData* common = Common();
  if (!m_b.core || !common || !IsUsedThisSPMessage()) return;
  if (!m_model->SaveSettingData(1, 3)) return;
  if (m_model->ProgramText().isEmpty()) {
    Prompt(20632, kMbIconInformation);
    return;
  }
  // The two texts are joined for the check alone, so one character beyond ASCII in either of them
  // stops both writes.
  if (!CheckProgramForWrite(common->TestPrgName, common->TestProgramData + m_model->EndProgramText())) return;
  // 4. The program, then (whatever its result) the other systems' end program.
  CreateOtherSysPrg(common);
  const std::uint32_t written = m_b.core->WriteProgram(common);
  _stMeasurementCommonData end;
  end.Reset();
  // The end program goes out under the same system number and name as the main one; only the text
  // differs.
  end.AxisSystemNo = common->AxisSystemNo;
  end.TestPrgName = common->TestPrgName;
  end.TestProgramData = m_model->EndProgramText();
  m_b.core->WriteProgramEnd(&end);
  if (written != 0) Prompt(20505, kMbIconError);
}

int CMeasureWizardFlow::SaveCommonData() {
  _stMeasurementCommonData* common = Common();
  if (!common) return 0;
  common->TestProgramData = m_model->ProgramText();
  common->TestPrgText3 = m_model->EndProgramText();
  common->UseNCPrg = m_model->ControlOf(kUseProgram).checked ? 0 : 1;
  common->TestPrgName = StoredProgramName(m_strProgramName);
  return 1;
}

void CMeasureWizardFlow::InitProgramSysNo() {
  m_sysNo = CMeasureWizardModel::Combo();
  CMeasureWizardModel::Control& combo = m_model->ControlOf(kSysNoCombo);
  CMeasureWizardModel::Control& label = m_model->ControlOf(kSysNoLabel);
  if (IsDravik() || !m_b.nc) {
    combo.visible = label.visible = false;
    return;
  }
  const int n = m_b.nc->NCSysNum;
  for (int s = 1; s <= n; ++s) {
    // Entries are 1-based while IsSubSystem counts from 0. With three systems of which the second
    // is a subsystem, the list holds "1" and "3".
    if (!m_model->IsSubSystem(s - 1)) m_sysNo.entries.append(QString::number(s));
  }
  combo.visible = label.visible = m_sysNo.entries.size() >= 2;
  // Mode 0 takes the system from the axis and stores it; the other modes select the system already
  // in the common record.
  if (m_nResamplingMode == 0) {
    const int system = m_model->GetAxisSystemNo();
    if (system >= 1 && system <= n) m_sysNo.Select(QString::number(system));
    SaveProgramSysNo();
  } else {
    UpdataProgramSysNo();
  }
}

void CMeasureWizardFlow::SaveProgramSysNo() {
  _stMeasurementCommonData* common = Common();
  if (!common) return;
  const int number = m_sysNo.Text().toInt();
  // An empty selection converts to 0 and is stored as system 1.
  common->AxisSystemNo = number > 0 ? number : 1;
}

void CMeasureWizardFlow::UpdataProgramSysNo() {
  const _stMeasurementCommonData* common = Common();
  if (!common || m_sysNo.entries.isEmpty() || common->AxisSystemNo < 1) return;
  m_sysNo.Select(QString::number(common->AxisSystemNo));
}

void CMeasureWizardFlow::OnCbnSelchangeSysNo(int index) {
  // An index outside the list keeps the old selection. The number is saved before the condition
  // display is renewed.
  if (index >= 0 && index < m_sysNo.entries.size()) m_sysNo.selected = index;
  SaveProgramSysNo();
  ShowSamplingConditionInfo();
  Refresh();
}
