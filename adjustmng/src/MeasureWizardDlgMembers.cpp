// The measurement wizard's exported members that only forward: each calls
// the member of the same name of the flow or of its item model.

#include "KYR2ViewLogicMeasureWizardDlg.h"

// Start, run and result (flow).
int CKYR2ViewLogicMeasureWizardDlg::ResamplingProcess() { return m_flow->ResamplingProcess(); }
// Members that go through m_flow use it without a null test, so the flow has to exist before they
// are called. Results go back unchanged; the meaning of an int result is set by the flow or the
// model, not here.
int CKYR2ViewLogicMeasureWizardDlg::OnMeasureWizardInit() { return m_flow->OnMeasureWizardInit(); }
int CKYR2ViewLogicMeasureWizardDlg::GetSettingInfo() { return m_flow->GetSettingInfo(); }
void CKYR2ViewLogicMeasureWizardDlg::SetDefaultParams() { m_flow->SetDefaultParams(); }
// The value of checks is passed on unread. SaveSettingData and several of the save members for
// single kinds take a checks argument in the same way, but hand it to the model.
int CKYR2ViewLogicMeasureWizardDlg::SaveMeasureUIInfo(int checks) { return m_flow->SaveMeasureUIInfo(checks); }
void CKYR2ViewLogicMeasureWizardDlg::OnSamplingFinished(int result) { m_flow->OnSamplingFinished(result); }
int CKYR2ViewLogicMeasureWizardDlg::OnSamplingOK() { return m_flow->OnSamplingOK(); }
// The const covers this dialog only. The flow is reached through a pointer, so const here does not
// by itself promise that the flow stays unchanged.
QString CKYR2ViewLogicMeasureWizardDlg::GetAdjustText() const { return m_flow->GetAdjustText(); }
// The caller's own object is handed on by reference, so what the flow writes appears there
// directly, apart from the int result.
int CKYR2ViewLogicMeasureWizardDlg::SetMeasureSetData(MeasureSettingHandover& out) {
  return m_flow->SetMeasureSetData(out);
}
void CKYR2ViewLogicMeasureWizardDlg::ShowSamplingConditionInfo() { m_flow->ShowSamplingConditionInfo(); }
void CKYR2ViewLogicMeasureWizardDlg::OnShowErrorMessage(std::uint32_t code) { m_flow->OnShowErrorMessage(code); }
void CKYR2ViewLogicMeasureWizardDlg::InitDravikDlg() { m_flow->InitDravikDlg(); }
void CKYR2ViewLogicMeasureWizardDlg::ShowHelpInfo() { m_flow->ShowHelpInfo(); }

// Kinds and item tables (model).
void CKYR2ViewLogicMeasureWizardDlg::SetMeasureConstructPtr() { m_flow->Model().SetMeasureConstructPtr(); }
// Asks the model class and not the flow's model, so m_flow is not touched. SwapStringData and
// GetValidChannelNum work the same way.
QString CKYR2ViewLogicMeasureWizardDlg::GetCurDialogName(int kind) {
  return CMeasureWizardModel::GetCurDialogName(kind);
}
// Neither the table pointer nor n is tested at this level, so the caller has to pass a pair that
// the model accepts.
int CKYR2ViewLogicMeasureWizardDlg::GetSelectedListResID(const stInitWizardType* table, int n) const {
  return m_flow->Model().GetSelectedListResID(table, n);
}
void CKYR2ViewLogicMeasureWizardDlg::GetSettingValueList(int label, ComboBoxContentList& out) const {
  m_flow->Model().GetSettingValueList(label, out);
}
// Not const although it reads like a getter, as with GetDefItemInfo and GetListShowData. It cannot
// be called on a const dialog, and callers should not assume that the model stays unchanged.
QString CKYR2ViewLogicMeasureWizardDlg::GetDefaultValueInList(const stInitWizardType* table, int kind,
                                                              const QString& key) {
  return m_flow->Model().GetDefaultValueInList(table, kind, key);
}
// Returns a text in spite of its Set name; a caller that ignores the result loses that text.
QString CKYR2ViewLogicMeasureWizardDlg::SetCutTypeIndex(int label) { return m_flow->Model().SetCutTypeIndex(label); }
QString CKYR2ViewLogicMeasureWizardDlg::GetDefItemInfo(int label) { return m_flow->Model().GetDefItemInfo(label); }
// Nothing is cleared in out before the call. Test the bool first, since on false out may still
// hold what the caller had in it.
bool CKYR2ViewLogicMeasureWizardDlg::GetLimitCondition(int label, stLimitCondition& out) const {
  return m_flow->Model().GetLimitCondition(label, out);
}

// Item lists, editing and defaults (model).
void CKYR2ViewLogicMeasureWizardDlg::SetListInfo(CListCtrlModel& list, const stInitWizardType* table) {
  m_flow->Model().SetListInfo(list, table);
}
// The caller supplies both the list and the table, here and in SetListInfo and InitlstControl. No
// check at this level tells whether the two belong together.
void CKYR2ViewLogicMeasureWizardDlg::SetListName(CListCtrlModel& list, const stInitWizardType* table) {
  m_flow->Model().SetListName(list, table);
}
QString CKYR2ViewLogicMeasureWizardDlg::GetListShowData(const stInitWizardType* table, int row, int secondList) {
  return m_flow->Model().GetListShowData(table, row, secondList);
}
void CKYR2ViewLogicMeasureWizardDlg::InitlstControl(CListCtrlModel& list, const stInitWizardType* table) {
  m_flow->Model().InitlstControl(list, table);
}
void CKYR2ViewLogicMeasureWizardDlg::SetListCtrlEdit(CListCtrlModel& list) { m_flow->Model().SetListCtrlEdit(list); }
// The pointer is passed on without a copy, and a null stays null. How long the list behind it
// remains usable is up to the model.
ComboBoxContentList* CKYR2ViewLogicMeasureWizardDlg::OnGetComBoxContent(int row, int column) {
  return m_flow->Model().OnGetComBoxContent(row, column);
}
// The position is a single int here, while OnGetComBoxContent takes row and column apart. It is
// not split or converted on the way, so it must already have the form the model expects.
int CKYR2ViewLogicMeasureWizardDlg::OnListSetValue(int cell, const QString& text) {
  return m_flow->Model().OnListSetValue(cell, text);
}
void CKYR2ViewLogicMeasureWizardDlg::SetEditContent(int row, const QString& text, CListCtrlModel& list) {
  m_flow->Model().SetEditContent(row, text, list);
}
// The text is a changeable reference, so the caller's string can be replaced in place. Keep a copy
// if the original entry is still needed.
void CKYR2ViewLogicMeasureWizardDlg::UpdateInvalidData(int label, QString& text, CListCtrlModel& list) {
  m_flow->Model().UpdateInvalidData(label, text, list);
}
// Takes the value as const, so unlike UpdateInvalidData it tests an entry without being handed the
// right to rewrite it.
bool CKYR2ViewLogicMeasureWizardDlg::IsItemValueValid(int label, const QString& value) const {
  return m_flow->Model().IsItemValueValid(label, value);
}
// The value is both input and output: the caller passes its own string and reads the outcome from
// it.
void CKYR2ViewLogicMeasureWizardDlg::MajorEditInitValue(int label, QString& value) {
  m_flow->Model().MajorEditInitValue(label, value);
}
void CKYR2ViewLogicMeasureWizardDlg::SetEditValidValue(int label, const QString& value) {
  m_flow->Model().SetEditValidValue(label, value);
}
// The kind comes before the label and both are int, so a swapped pair still compiles. The outcome
// arrives in text, as there is no return value.
void CKYR2ViewLogicMeasureWizardDlg::GetItemValue(int kind, int label, QString& text, int defaultFlag) {
  m_flow->Model().GetItemValue(kind, label, text, defaultFlag);
}
// Key and value have the same type, so their order is not checked by the compiler. The adjusted
// text is the return value; the caller's string is left as it was.
QString CKYR2ViewLogicMeasureWizardDlg::AdjustListValue(const QString& key, const QString& value) const {
  return m_flow->Model().AdjustListValue(key, value);
}
QString CKYR2ViewLogicMeasureWizardDlg::ConvertListItemUnit(int label, const QString& text) const {
  return m_flow->Model().ConvertListItemUnit(label, text);
}
int CKYR2ViewLogicMeasureWizardDlg::IsNULLValue() { return m_flow->Model().IsNULLValue(); }
int CKYR2ViewLogicMeasureWizardDlg::CheckPrgListRang() { return m_flow->Model().CheckPrgListRang(); }
void CKYR2ViewLogicMeasureWizardDlg::SetDefaultSetting(int flags) { m_flow->Model().SetDefaultSetting(flags); }
// Not an overload of SetListInfo: it takes no list and no table, only two ints whose order, store
// before flags, the compiler cannot check.
void CKYR2ViewLogicMeasureWizardDlg::SetListInfoEx(int store, int flags) {
  m_flow->Model().SetListInfoEx(store, flags);
}
void CKYR2ViewLogicMeasureWizardDlg::ShowConditionSetting() { m_flow->Model().ShowConditionSetting(); }
void CKYR2ViewLogicMeasureWizardDlg::SetCurveSettingInfo() { m_flow->Model().SetCurveSettingInfo(); }
void CKYR2ViewLogicMeasureWizardDlg::SetListHeight(int rows) { m_flow->Model().SetListHeight(rows); }
void CKYR2ViewLogicMeasureWizardDlg::MoveCtrlCurveSettingShow(int show) {
  m_flow->Model().MoveCtrlCurveSettingShow(show);
}
void CKYR2ViewLogicMeasureWizardDlg::EnableControl(int use) { m_flow->Model().EnableControl(use); }
void CKYR2ViewLogicMeasureWizardDlg::SetCurveSettingEdit(int flag) { m_flow->Model().SetCurveSettingEdit(flag); }
void CKYR2ViewLogicMeasureWizardDlg::ClearProgram() { m_flow->Model().ClearProgram(); }
// Two separate int switches, show first and enable second; neither is derived from the other here.
void CKYR2ViewLogicMeasureWizardDlg::ShowConditionHelpInfo(int show, int enable) {
  m_flow->Model().ShowConditionHelpInfo(show, enable);
}
// Initialising and adjusting are separate calls, and neither starts the other at this level, so
// the caller decides the order.
void CKYR2ViewLogicMeasureWizardDlg::InitCurveReDire() { m_flow->Model().InitCurveReDire(); }
void CKYR2ViewLogicMeasureWizardDlg::AdjustCurveReDire() { m_flow->Model().AdjustCurveReDire(); }
// Hands the default back as a text and takes the list of texts as const, so the caller has to put
// the result where it belongs.
QString CKYR2ViewLogicMeasureWizardDlg::GetTAPCurveReDireDefault(int spindle, const QStringList& texts) const {
  return m_flow->Model().GetTAPCurveReDireDefault(spindle, texts);
}
QString CKYR2ViewLogicMeasureWizardDlg::GetSPCurveReverseValue(int label) {
  return m_flow->Model().GetSPCurveReverseValue(label);
}
void CKYR2ViewLogicMeasureWizardDlg::UpdateSPCurveReverse() { m_flow->Model().UpdateSPCurveReverse(); }
// SetMultiSPAxisStates does not ask this question at this level; a caller that depends on the
// answer has to ask first.
int CKYR2ViewLogicMeasureWizardDlg::IsNeedMultiSPAxisProcess() const {
  return m_flow->Model().IsNeedMultiSPAxisProcess();
}
void CKYR2ViewLogicMeasureWizardDlg::SetMultiSPAxisStates() { m_flow->Model().SetMultiSPAxisStates(); }
void CKYR2ViewLogicMeasureWizardDlg::SetSubSysCtrlEditable() { m_flow->Model().SetSubSysCtrlEditable(); }

// The test program (flow).
int CKYR2ViewLogicMeasureWizardDlg::GetMeasureProgram(int showError) { return m_flow->GetMeasureProgram(showError); }
// The two overloads are told apart by the argument alone: without one the program text is
// returned, with a common data pointer nothing is. A call with nullptr selects the pointer form.
QString CKYR2ViewLogicMeasureWizardDlg::CreateOtherSysPrg() { return m_flow->CreateOtherSysPrg(); }
void CKYR2ViewLogicMeasureWizardDlg::CreateOtherSysPrg(_stMeasurementCommonData* common) {
  m_flow->CreateOtherSysPrg(common);
}
int CKYR2ViewLogicMeasureWizardDlg::ShowMeasureProgram() { return m_flow->ShowMeasureProgram(); }
// Only reports a state. ShowMeasureProgram and SaveCommonData do not consult it at this level.
int CKYR2ViewLogicMeasureWizardDlg::IsNeedWritePrg() const { return m_flow->IsNeedWritePrg(); }
int CKYR2ViewLogicMeasureWizardDlg::IsUsedThisSPMessage() { return m_flow->IsUsedThisSPMessage(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveCommonData() { return m_flow->SaveCommonData(); }
// Initialising, saving and updating the system number are three independent calls, and none of
// these members triggers another.
void CKYR2ViewLogicMeasureWizardDlg::InitProgramSysNo() { m_flow->InitProgramSysNo(); }
void CKYR2ViewLogicMeasureWizardDlg::SaveProgramSysNo() { m_flow->SaveProgramSysNo(); }
void CKYR2ViewLogicMeasureWizardDlg::UpdataProgramSysNo() { m_flow->UpdataProgramSysNo(); }

// Axes and per-kind settings (model).
void CKYR2ViewLogicMeasureWizardDlg::SetShowItem() { m_flow->Model().SetShowItem(); }
void CKYR2ViewLogicMeasureWizardDlg::ShowAxisNameList() { m_flow->Model().ShowAxisNameList(); }
// The combo belongs to the caller and is changed by reference. Axis type and sync flag are both
// int, so mind their order; the spindle, PLC and random variants below take the combo alone.
void CKYR2ViewLogicMeasureWizardDlg::SetShowNCAxisList(CMeasureWizardModel::Combo& combo, int axisType,
                                                       int syncTypeOnly) {
  m_flow->Model().SetShowNCAxisList(combo, axisType, syncTypeOnly);
}
void CKYR2ViewLogicMeasureWizardDlg::SetShowSPAxisList(CMeasureWizardModel::Combo& combo) {
  m_flow->Model().SetShowSPAxisList(combo);
}
void CKYR2ViewLogicMeasureWizardDlg::SetShowPLCAxisList(CMeasureWizardModel::Combo& combo) {
  m_flow->Model().SetShowPLCAxisList(combo);
}
void CKYR2ViewLogicMeasureWizardDlg::SetShowRandomNCAxisList(CMeasureWizardModel::Combo& combo) {
  m_flow->Model().SetShowRandomNCAxisList(combo);
}
void CKYR2ViewLogicMeasureWizardDlg::ShowResamplingAxisName() { m_flow->Model().ShowResamplingAxisName(); }
// Delivers up to four values: the int result and the three references. The references are not
// reset here, so check the result before using them.
int CKYR2ViewLogicMeasureWizardDlg::ParseAxisInfo(const QString& text, int& system, int& axis, QString& name) const {
  return m_flow->Model().ParseAxisInfo(text, system, axis, name);
}
// Takes the name first and the system second, while GetNCAxisName takes system and axis. Numbers
// are not shifted on the way: a 2 passed in here is the 2 the model receives.
int CKYR2ViewLogicMeasureWizardDlg::GetAxisNo(const QString& name, int system) const {
  return m_flow->Model().GetAxisNo(name, system);
}
QString CKYR2ViewLogicMeasureWizardDlg::GetNCAxisName(int system, int axis) const {
  return m_flow->Model().GetNCAxisName(system, axis);
}
QString CKYR2ViewLogicMeasureWizardDlg::GetSubSysInfo(int index) const { return m_flow->Model().GetSubSysInfo(index); }
// Asks about the index given, whereas IsSelectedSubSystem takes no index and relies on the model's
// own state.
bool CKYR2ViewLogicMeasureWizardDlg::IsSubSystem(int index) const { return m_flow->Model().IsSubSystem(index); }
int CKYR2ViewLogicMeasureWizardDlg::GetMinMainSysNo() const { return m_flow->Model().GetMinMainSysNo(); }
bool CKYR2ViewLogicMeasureWizardDlg::IsSelectedSubSystem() const { return m_flow->Model().IsSelectedSubSystem(); }
// Gives two separate answers, the returned int and the value in single, so a caller must not take
// one for the other.
int CKYR2ViewLogicMeasureWizardDlg::IsSingleSystem(int& single) const { return m_flow->Model().IsSingleSystem(single); }
int CKYR2ViewLogicMeasureWizardDlg::GetAxisSystemNo() const { return m_flow->Model().GetAxisSystemNo(); }
int CKYR2ViewLogicMeasureWizardDlg::IsZK5DSeriesAxis() const { return m_flow->Model().IsZK5DSeriesAxis(); }
int CKYR2ViewLogicMeasureWizardDlg::IsDDriverAxis(const _stAdjustingInfo& info) const {
  return m_flow->Model().IsDDriverAxis(info);
}
// The save members for single kinds below call the model directly and do not pass through here, so
// a step added to this member would not apply to them.
int CKYR2ViewLogicMeasureWizardDlg::SaveSettingData(int common, int checks) {
  return m_flow->Model().SaveSettingData(common, checks);
}
int CKYR2ViewLogicMeasureWizardDlg::SaveBackForthData() { return m_flow->Model().SaveBackForthData(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveCircleData(int checks) { return m_flow->Model().SaveCircleData(checks); }
int CKYR2ViewLogicMeasureWizardDlg::SaveTabData() { return m_flow->Model().SaveTabData(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveSPAxisSpeedData() { return m_flow->Model().SaveSPAxisSpeedData(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveSPAxisPosData() { return m_flow->Model().SaveSPAxisPosData(); }
int CKYR2ViewLogicMeasureWizardDlg::SavePLCAxisData() { return m_flow->Model().SavePLCAxisData(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveMainCAxisData() { return m_flow->Model().SaveMainCAxisData(); }
int CKYR2ViewLogicMeasureWizardDlg::SaveSPAxisSynData(int checks) { return m_flow->Model().SaveSPAxisSynData(checks); }
int CKYR2ViewLogicMeasureWizardDlg::SaveArbitraryPrgData(int checks) {
  return m_flow->Model().SaveArbitraryPrgData(checks);
}
// Both strings are changeable references, because the exchange has to reach the caller's own
// variables.
void CKYR2ViewLogicMeasureWizardDlg::SwapStringData(QString& a, QString& b) {
  CMeasureWizardModel::SwapStringData(a, b);
}
// Can be const although it is made to fill field, since field is the caller's string and not a
// member reached through this object.
void CKYR2ViewLogicMeasureWizardDlg::SetSettingDataStr(QString& field, const QString& value,
                                                       const QString& defaultValue) const {
  m_flow->Model().SetSettingDataStr(field, value, defaultValue);
}
void CKYR2ViewLogicMeasureWizardDlg::SPSpeedPosTapSaveSetting() { m_flow->Model().SPSpeedPosTapSaveSetting(); }
int CKYR2ViewLogicMeasureWizardDlg::GetTapErrorSamplingCH() const { return m_flow->Model().GetTapErrorSamplingCH(); }
void CKYR2ViewLogicMeasureWizardDlg::SetResamplingWatchDataParams() { m_flow->Model().SetResamplingWatchDataParams(); }
// Takes one watch record to fill and one channel setting to read, so several channels need one
// call for each pair.
void CKYR2ViewLogicMeasureWizardDlg::SetWatchDataParams(_stWatchOutData& watch, const _stChannelSetting& channel) {
  m_flow->Model().SetWatchDataParams(watch, channel);
}
// Counts in the list that is passed in, not in channels held by the flow's model, so the caller
// chooses which settings are meant.
int CKYR2ViewLogicMeasureWizardDlg::GetValidChannelNum(const QList<_stChannelSetting>& channels) {
  return CMeasureWizardModel::GetValidChannelNum(channels);
}
