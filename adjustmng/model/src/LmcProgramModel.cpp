/*
 * Holds the state of the dialog that creates, edits and writes the test programs for one plane.
 * InitProgramDialog loads the plane's stored settings or defaults and creates the programs.
 * Creating first stores the inputs in the plane record, then has the source make the programs and
 * copies their texts to the edit fields. Writing goes the other way: inputs and edited texts are
 * stored before the core sends them to the NC.
 */
#include "LmcProgramModel.h"

#include "AdjustPorts.h"
#include "LmcPorts.h"
#include "MeasureRecords.h"
#include "NcSysRecords.h"
#include "SharedTables.h"
#include "TextValueUtils.h"
#include "ValueTypes.h"
#include "coreif/Lm3Records.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

const QString kDefaultEndValue = QStringLiteral("30");

bool IsEndValue(const QString& text) {
  if (text.isEmpty() || text.size() > kLmcEndValueMaxLength) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// Looks the record up on each call and gives null for a missing list or an index out of range, so
// callers have to test the result.
_stCircleFlatInfo* CLmcProgramModel::Plane() const {
  if (!m_settings || m_plane < 0 || m_plane >= m_settings->FlatList.size()) return nullptr;
  return m_settings->FlatList[m_plane];
}

void CLmcProgramModel::InitProgramDialog(const _stNcSysInfo* nc, _stCircleAdjustInfo* settings, int plane) {
  if (!nc || !settings) return;
  m_settings = settings;
  m_plane = plane;
  const _stCircleFlatInfo* record = Plane();
  int inputUnit = -1;
  int displayUnit = -1;
  const bool inch = m_shell && m_shell->GetUnitInfo(inputUnit, displayUnit) && inputUnit == 1;
  SpeedEdit* edits[] = {&upper, &lower, &radius};
  const QString stored[] = {record ? record->UpperSpeed : QString(), record ? record->LowerSpeed : QString(),
                            record ? record->ArcRadius : QString()};
  for (const _stSettingDefaultLimit& row : SettingDefaultLimitTable) {
    // Only table rows of node type 102 count, matched to the three edits by their control id. The
    // table's default is used where the record holds no value.
    if (row.iNodeType != 102) continue;
    for (int i = 0; i < 3; ++i) {
      if (edits[i]->editId != row.iThirdLabelID) continue;
      edits[i]->labelString = inch ? row.iInchLabelID : 0;
      const QString fallback = QString::fromUtf16(inch ? row.szInchDefault : row.szMetricDefault);
      edits[i]->text = stored[i].isEmpty() ? fallback : stored[i];
    }
  }
  whirlItems = {Text(16794), Text(16792)};
  workModelItems = {Text(16584), Text(16797)};
  // Accepts only "0" or "1" from the record; an empty or other text gives the fallback.
  const auto storedIndex = [](const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && (value == 0 || value == 1) ? value : fallback;
  };
  whirl = storedIndex(record ? record->WhirlDirection : QString(), 0);
  const int ncModel = nc->NCType == QLatin1String("YL30") || nc->NCSysType != 0 ? 1 : 0;
  workModel = storedIndex(record ? record->WorkModel : QString(), ncModel);
  endValue = record && IsEndValue(record->ProgramEnd) ? record->ProgramEnd : kDefaultEndValue;
  CreateLMCPrograms();
  const int system = record ? record->SystemNo : 0;
  // Bit n - 1 stands for system n, so system 2 tests bit 1. The check for at least 1 keeps the
  // shift count from going negative.
  if (system >= 1 && (nc->NcSubSysInfo >> (system - 1)) & 1) {
    // Has to follow CreateLMCPrograms, which would fill the cleared program texts again.
    // FillSystemList then decides whether the list is really shown.
    LockForSubSystem();
    FillSystemList(nc);
  } else {
    locked = false;
    systemListShown = false;
    systemItems.clear();
    systemSelected = -1;
  }
}

int CLmcProgramModel::CreateLMCPrograms() {
  if (!m_source) return 0;
  // Stores the current inputs first, so the record is up to date when the programs are made.
  StoreAxisSettings();
  const int error = m_source->MakePrograms(programs);
  ShowLMCPrograms();
  return error;
}

void CLmcProgramModel::OnBnClickedCreatePrg() {
  if (CreateLMCPrograms() != 0 && m_prompter) m_prompter->Ask(kLmcProgramMsgCreateFailed, kMbIconError);
}

void CLmcProgramModel::OnBnClickedWritePrg() {
  if (!m_core || !m_settings) return;
  StoreAxisSettings();
  // Copies the edited texts back, so the check below and the write see what the user typed.
  StoreLMCPrograms();
  if (programs.HighPrgText2.isEmpty() || programs.LowPrgText2.isEmpty()) {
    if (m_prompter) m_prompter->Ask(kLmcProgramMsgIncomplete, kMbIconInformation);
    return;
  }
  const std::uint32_t result = m_core->WriteLM3TestProgram(&programs, m_settings, m_plane);
  const _stCircleFlatInfo* plane = Plane();
  if (!plane) return;
  // The end programs go out even when the test programs failed, so the NC
  // is never left with a half-written set.
  _stMeasurementCommonData end;
  // Set by StoreAxisSettings above, either from the system list or from the plane's own system.
  end.AxisSystemNo = plane->CircleSystemNo;
  end.TestProgramData = programs.PrgAttachText;
  // The same end text goes out under each of the four program names.
  for (const QString* name : {&programs.HighPrgNo2, &programs.HighPrgNo1, &programs.LowPrgNo2, &programs.LowPrgNo1}) {
    end.TestPrgName = *name;
    m_core->WriteProgramEnd(&end);
  }
  if (result != 0 && m_prompter) m_prompter->Ask(kLmcProgramMsgWriteFailed, kMbIconError);
}

// Empty text means the default of 30. The text is normalised before the digit check, and a refused
// value leaves endValue unchanged.
bool CLmcProgramModel::OnSetContent(const QString& text) {
  QString value = text.isEmpty() ? kDefaultEndValue : text;
  NormalizeDecimalText(value);
  if (!IsEndValue(value)) return false;
  endValue = value;
  return true;
}

void CLmcProgramModel::StoreAxisSettings() {
  _stCircleFlatInfo* plane = Plane();
  if (!plane) return;
  plane->LowerSpeed = lower.text;
  plane->UpperSpeed = upper.text;
  plane->ArcRadius = radius.text;
  plane->WhirlDirection = QString::number(whirl);
  plane->WorkModel = QString::number(workModel);
  plane->ProgramEnd = endValue;
  // Without a valid choice in the system list the plane's own system is used.
  if (!systemItems.isEmpty() && systemSelected >= 0 && systemSelected < systemItems.size())
    plane->CircleSystemNo = systemItems[systemSelected].toInt();
  else
    plane->CircleSystemNo = plane->SystemNo;
}

void CLmcProgramModel::ShowLMCPrograms() {
  program2Title = FillFields(Text(19003), {programs.LowPrgNo2});
  program2Text = programs.LowPrgText2;
  program4Title = FillFields(Text(19004), {programs.HighPrgNo2});
  program4Text = programs.HighPrgText2;
  endProgramText = programs.PrgAttachText;
}

// Only the two texts shown for editing and the end text are copied back; the other fields of
// programs stay as the source made them.
void CLmcProgramModel::StoreLMCPrograms() {
  programs.LowPrgText2 = program2Text;
  programs.HighPrgText2 = program4Text;
  programs.PrgAttachText = endProgramText;
  if (m_source) m_source->SavePrograms(programs);
}

void CLmcProgramModel::LockForSubSystem() {
  locked = true;
  program2Text.clear();
  program4Text.clear();
  systemListShown = true;
}

void CLmcProgramModel::FillSystemList(const _stNcSysInfo* nc) {
  systemItems.clear();
  systemSelected = -1;
  if (!nc) return;
  for (int i = 1; i <= nc->NCSysNum; ++i)
    if (!((nc->NcSubSysInfo >> (i - 1)) & 1)) systemItems.append(QString::number(i));
  // A single main system is still the one that runs the programs; only the
  // list is hidden.
  if (!systemItems.isEmpty()) systemSelected = 0;
  systemListShown = systemItems.size() >= 2;
}

}  // namespace adjustmng
