// Members of the curve setting dialog that the dialog's own roads do not
// call: the title limit, a deal type's position, the check boxes, the
// backup, the changed test, the data lists by function type, the developer
// types, the arbitrary-path lists and one cell's reversal mark.

#include "KYR2ViewLogicCurveSettingDlg.h"

#include "curvesetting/CurveRowRules.h"
#include "curvesetting/PathCurveCheck.h"

#include <QLineEdit>

using namespace curvesetting;

void CKYR2ViewLogicCurveSettingDlg::InitTitleEditBox() {
  // The cast gives null when the control is missing or is not a line edit, and then no limit is
  // set.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kTitleEditId))) edit->setMaxLength(64);
}

// The namespace must stay: the bare name would find this member first and call itself without end.
int CKYR2ViewLogicCurveSettingDlg::GetDealTypeIndex(int dealType) { return curvesetting::GetDealTypeIndex(dealType); }

// Sets the editor's rows and the grid's check boxes together so that they agree. Curves beyond the
// editor's rows are not touched.
void CKYR2ViewLogicCurveSettingDlg::SetCurveShow() {
  if (!m_editor) return;
  for (int row = 0; row < m_editor->RowCount(); ++row) {
    m_editor->SetShown(row, true);
    m_grid->SetChecked(row, 0, 2);
  }
}

// The path curve checks take this copy as the state before editing. Calling it after the time set
// has changed makes them compare against the newer curves.
void CKYR2ViewLogicCurveSettingDlg::BackupCurveSetData() {
  if (m_data.timeSet) m_backup = *m_data.timeSet;
}

// The flag is only raised here, not cleared: once a difference was found, or opening mended
// something, the answer stays 1 even if the rows are set back. The call also changes what
// GetChangedAtOpen returns.
int CKYR2ViewLogicCurveSettingDlg::IsCurveRefresh() {
  if (m_editor && m_data.timeSet && m_editor->IsModified(*m_data.timeSet)) m_nChangedAtOpen = 1;
  return m_nChangedAtOpen;
}

// The list follows the function type passed in, not the deal type stored in the row; from the row
// comes only data 1. A row outside the editor's range gives an empty list.
ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::GetData2ComboxConten(int row, int function) const {
  if (!m_editor || !m_data.channels || row < 0 || row >= m_editor->RowCount()) return {};
  return ChannelCombo(GetData2Channels(function, m_editor->Row(row).ChannelNo1, *m_data.channels));
}

ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::GetData3ComboxContent(int row, int function) const {
  if (!m_editor || !m_data.channels || row < 0 || row >= m_editor->RowCount()) return {};
  return ChannelCombo(GetData3Channels(function, m_editor->Row(row).ChannelNo1, *m_data.channels));
}

// Offers the channels of data 1's curve type whose text starts with "$", data 1 itself included if
// it has that prefix. With data 1 on "$1-X Position" (13486), "$1-Y Position" (13486) is listed,
// but "Imported pos" (13486) lacks the prefix and "$1-X Speed" (13492) has another type.
ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::GetData2CombinAxis(int row) const {
  if (!m_editor || !m_data.channels || row < 0 || row >= m_editor->RowCount()) return {};
  const int data1 = m_editor->Row(row).ChannelNo1;
  if (!m_data.channels->IsKnown(data1)) return {};
  std::vector<int> channels;
  for (int c = 0; c < m_data.channels->Count(); ++c)
    if (m_data.channels->DisplayText(c).startsWith(u'$') && m_data.channels->CurveType(c) == m_data.channels->CurveType(data1))
      channels.push_back(c);
  return ChannelCombo(channels);
}

int CKYR2ViewLogicCurveSettingDlg::GetDevelopModeAction(int dealType) { return IsDeveloperOnlyDealType(dealType) ? 1 : 0; }

// Saves the rows into a copy of the time set, so the lists can be asked for without changing the
// node's curves. Both lists are cleared first and are therefore empty after an early return.
void CKYR2ViewLogicCurveSettingDlg::GetChangedArbitraryDataCalculationCurve(QStringList& typeChanged,
                                                                          QStringList& removed) const {
  typeChanged.clear();
  removed.clear();
  if (!m_editor || !m_data.pathSet || !m_data.channels || !m_data.timeSet) return;
  _stAllChCurveSettings saved = *m_data.timeSet;
  m_editor->Save(saved, m_data.newCurve);
  const PathCurveUpdate update = CheckPathCurves(m_data.pathSet->Curves, m_backup.Curves, saved.Curves, *m_data.channels);
  typeChanged = update.typeChanged;
  removed = update.removed;
}

void CKYR2ViewLogicCurveSettingDlg::DoCurveReverse(int row, int column) {
  if (!m_editor || row < 0 || row >= m_editor->RowCount()) return;
  const _stCurveSelection& r = m_editor->Row(row);
  // Any other column yields -1, the same value as a cell with no channel, and the cell is left
  // alone.
  const int channel = column == 2 ? r.ChannelNo1 : column == 4 ? r.ChannelNo2 : column == 5 ? r.ChannelNo3 : -1;
  if (channel == -1) return;
  m_grid->SetItemText(row, column, ReverseMarkedText(m_grid->GetItemText(row, column), m_editor->IsReversed(channel)));
}
