/*
 * Keeps the state of a travel-all settings page and moves it to and from one axis entry of the
 * bound settings. Bind chooses the settings and index; later calls look the entry up again, so a
 * missing one makes them do nothing. The core's generated program text comes back through the
 * entry's MeasureData, and the same record carries the page's text and name when the program is
 * written. Free functions at the end build the title and the progress view.
 */
#include "TravelAllPagesModel.h"

#include <algorithm>

#include "AdjustProgramMaker.h"
#include "AdjustRecords.h"
#include "TextValueUtils.h"
#include "coreif/MeasureTypes.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

}  // namespace

void CTravelAllProgramModel::OnInitDialog() {
  value = kTravelDefaultValue;
  switch1 = 1;
  switch2 = 1;
  switch3 = 0;
  directionItems.clear();
  for (const int number : kDirectionItemStrings) directionItems.append(Text(number));
  directionText = directionItems.value(0);
}

void CTravelAllProgramModel::Bind(_stALLTData* settings, int entryIndex, const QString& entryName) {
  m_settings = settings;
  m_entryIndex = entryIndex;
  name = entryName;
}

bool CTravelAllProgramModel::HasEntry() const {
  return m_settings && m_entryIndex >= 0 && m_entryIndex < m_settings->AxisList.size();
}

// The index may be valid while the list slot holds null, so callers test this result even after
// HasEntry succeeded.
_stALLTAxisInfo* CTravelAllProgramModel::Entry() const { return HasEntry() ? m_settings->AxisList[m_entryIndex] : nullptr; }

void CTravelAllProgramModel::LoadProgramSettings() {
  const _stALLTAxisInfo* entry = Entry();
  if (!entry) return;
  value = entry->SlowCtrlMargin;
  switch1 = entry->G00set;
  switch2 = entry->G01g64set;
  switch3 = entry->G01g61g08set;
}

void CTravelAllProgramModel::StoreValueAndSwitches(_stALLTAxisInfo& entry) {
  // The clamped number goes back into the page's own value too, so page and entry agree after a
  // store.
  value = std::clamp(value, kTravelValueMin, kTravelValueMax);
  entry.SlowCtrlMargin = value;
  entry.G00set = switch1;
  entry.G01g64set = switch2;
  entry.G01g61g08set = switch3;
}

void CTravelAllProgramModel::StoreProgramSettings() {
  _stALLTAxisInfo* entry = Entry();
  if (!entry) return;
  StoreValueAndSwitches(*entry);
  // The page holds the direction as display text; the entry takes the key looked up from it.
  entry->TestDir = AdjustProgramMaker::GetItemKeyByText(kTravelNodeType, kTravelDirectionSetting, directionText);
  if (_stMeasurementCommonData* record = entry->MeasureData) {
    record->TestProgramData = programText;
    record->TestPrgName = programName;
  }
}

void CTravelAllProgramModel::OnBnClickedMakeProgram() {
  _stALLTAxisInfo* entry = Entry();
  if (!entry) return;
  // The core is handed the whole settings object, so the page's value and switches must be in the
  // entry before the call.
  StoreValueAndSwitches(*entry);
  // A nonzero return means failure; programText then keeps what it had.
  if (!m_core || m_core->GetTravelAllPrg(m_settings) != 0 || !entry->MeasureData) return;
  programText = entry->MeasureData->TestProgramData;
}

void CTravelAllProgramModel::OnBnClickedWriteProgram() {
  if (!m_settings || !m_core || !HasEntry()) return;
  // WriteProgram receives only the MeasureData record, so the page's text and name have to be
  // copied there first.
  StoreProgramSettings();
  _stALLTAxisInfo* entry = Entry();
  if (!entry || !entry->MeasureData) return;
  // An empty text would replace the NC's program of that name with
  // nothing: it is refused.
  if (programText.isEmpty()) {
    if (m_prompter) m_prompter->Ask(kTravelMsgEmptyProgram, kMbIconInformation);
    return;
  }
  if (m_core->WriteProgram(entry->MeasureData) != 0 && m_prompter) m_prompter->Ask(kTravelMsgWriteFailed, kMbIconError);
}

QString NameTitleText(const QString& name) { return FillFields(Text(kTravelNameTitleString), {name}); }

TravelProgressView TravelProgressViewOf(const _stAdjustProgressInfo& progress, ITravelPagesCore* core) {
  TravelProgressView view;
  view.stageTextShown = progress.Stage == 2;
  view.percent = progress.Percent;
  // Without a core the status fields keep their defaults, and hasStatus lets the page tell that
  // from an empty status.
  if (core) {
    view.hasStatus = true;
    view.ncStatus = core->GetNCStatusMessage(static_cast<std::uint32_t>(progress.Stage));
  }
  // The travel-all run prepares the axis at stage 1.
  const bool preparing = progress.Stage == 1;
  view.axisBar = AxisBarOf(progress, preparing);
  if (preparing) {
    view.axisText = 16521;
  } else {
    view.axisText = 16863;
    view.axisNumber = progress.CurrentAxis;
  }
  return view;
}

}  // namespace adjustmng
