/*
 * Edits radius and speed of the curves in a three-column list whose row n belongs to entry n of
 * m_arrEntries. The caller fills m_arrEntries, m_nDisplayUnit and m_pContainer before the dialog
 * runs, and afterwards reads the entries and m_nChanged. OnOK compares the cell texts with the
 * entries, checks them and only then takes them over. Until that point the entries keep their old
 * values, which serve to restore a refused cell.
 */
#include "KYR2ViewLogicCurveRoundRadiusSpeedSettingDlg.h"

#include "ControlMessages.h"
#include "DialogButtons.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "graphdlg/DialogText.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringNo = 16546;
constexpr unsigned int kStringRadiusMm = 17914;
constexpr unsigned int kStringRadiusInch = 17915;
constexpr unsigned int kStringSpeedMm = 17916;
constexpr unsigned int kStringSpeedInch = 17917;
constexpr int kRowHeight = 17;
// Wide enough for "No.10" in the list font.
constexpr int kNoWidth = 52;

}  // namespace

CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kTemplateId));
  m_pList = new CKYR2ListCtrl(this);
  m_pList->setMinimumSize(360, 200);
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this, false);
  QPushButton *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(kListId, m_pList);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
  layout->addLayout(buttons.row);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
}

CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::~CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg() {
  // The registered callback captures this, so it must be removed before the dialog is gone.
  platform::UnregisterReceiver(GetWindowId());
}

std::intptr_t CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::OnMessage(platform::Message& m) {
  return m.number == WM_IS_ENABLE_CLICK ? 1 : 0;  // every cell may open its editor
}

bool CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Unit 0 picks the millimetre headings and any other value the inch ones. Only the headings
  // depend on it; the entries must already be in that unit.
  const bool mm = m_nDisplayUnit == 0;
  const QList<stHeaderInfo> headers = {{0, graphdlg::Text(kStringNo), kNoWidth, 0},
                                       {0, graphdlg::Text(mm ? kStringRadiusMm : kStringRadiusInch), 150, 0},
                                       {0, graphdlg::Text(mm ? kStringSpeedMm : kStringSpeedInch), 150, 0}};
  m_pList->SetRowHeight(kRowHeight);
  // The list gets one row per entry, and Cells and the refusal handling in OnOK rely on this match
  // of indexes.
  m_pList->Init(headers, 0, static_cast<int>(m_arrEntries.size()), 0, 0);
  m_pList->SetValueType(2, 0, 0);
  m_pList->EnableModifyWidht(0);
  m_pList->SetEnableClickFlag(1);
  for (int row = 0; row < m_arrEntries.size(); ++row) {
    m_pList->SetEditType(row, 0, POPUP_NONE);
    m_pList->SetEditType(row, radiusspeed::kRadiusColumn, POPUP_EDIT);
    m_pList->SetEditType(row, radiusspeed::kSpeedColumn, POPUP_EDIT);
    // Rows count from 0 but are shown from 1, so row 0 reads No.1.
    m_pList->SetItemText(row, 0, QStringLiteral("No.%1").arg(row + 1));
    m_pList->SetItemText(row, radiusspeed::kRadiusColumn, radiusspeed::ShownText(m_arrEntries[row].radius));
    m_pList->SetItemText(row, radiusspeed::kSpeedColumn, radiusspeed::ShownText(m_arrEntries[row].speed));
  }
  return true;
}

// Reads the shown texts, not the entries, so the result holds the user's edits. It has as many
// rows as m_arrEntries, which lets both be compared index by index.
QList<radiusspeed::Row> CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::Cells() const {
  QList<radiusspeed::Row> rows;
  for (int row = 0; row < m_arrEntries.size(); ++row)
    rows.append({m_pList->GetItemText(row, radiusspeed::kRadiusColumn),
                 m_pList->GetItemText(row, radiusspeed::kSpeedColumn)});
  return rows;
}

void CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::OnOK() {
  const QList<radiusspeed::Row> rows = Cells();
  // If no cell was edited, the check is skipped and the dialog simply closes.
  if (radiusspeed::AnyCellChanged(m_arrEntries, rows)) {
    if (const auto refusal = radiusspeed::CheckRows(rows)) {
      const radiusspeed::Entry& entry = m_arrEntries[refusal->row];
      // Only the refused cell goes back to its old value; other edits stay in the list. For a
      // refusal in row 2, column kSpeedColumn, the cell shows the speed of m_arrEntries[2] again
      // and the message names row 3.
      m_pList->SetItemText(refusal->row, refusal->column,
                           radiusspeed::ShownText(refusal->column == radiusspeed::kRadiusColumn ? entry.radius
                                                                                               : entry.speed));
      if (m_pContainer)
        m_pContainer->ShowMessage(refusal->message,
                                  graphdlg::FillText(graphdlg::Text(refusal->message),
                                                     {QString::number(refusal->row + 1)}),
                                  graphdlg::kIconInformation);
      // The cell's editor gets the focus and the dialog stays open, so the user can correct the
      // value at once.
      m_pList->SetPopUpEditFocus(refusal->row, refusal->column);
      return;
    }
    // The entries are updated even without a parent, but the change is reported only when there is
    // one.
    if (radiusspeed::TakeChangedCells(m_arrEntries, rows) && parentWidget()) m_nChanged = 1;
  }
  CBaseDialog::OnOK();
  if (parentWidget()) parentWidget()->setFocus();
}

// The entries were not touched by editing, so there is nothing to undo.
void CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg::OnCancel() {
  CBaseDialog::OnCancel();
  if (parentWidget()) parentWidget()->setFocus();
}
