/*
 * Edits the horizontal division of the time curves and, per curve, the vertical division and base
 * point. CollectFacts gathers the present values from the node and the first graph window;
 * InitListData shows them, and CheckAndSaveData has timescale::Check compare them with the entered
 * texts. An accepted result goes to the node, the container and the graph, while a refused one
 * goes to Refuse, which restores the input. Apply and OK notify the container window only after
 * saving succeeded. The index of a curve is the same in the stored set, the graph window and the
 * list.
 */
#include "KYR2ViewLogicCurveTimeScaleSettingDlg.h"

#include "DialogButtons.h"
#include "KYR2CommoEdit.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringCaption = 17106;
constexpr unsigned int kStringRow = 17143;
constexpr unsigned int kStringName = 17142;
constexpr unsigned int kStringVertDiv = 17144;
constexpr unsigned int kStringBasePoint = 17635;
constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kSaveChangeData = 0x539;
constexpr unsigned int kMarkChanged = 0x10000001;
constexpr int kRowHeight = 17;
// These indexes must agree with the order of the headers in OnInitDialog.
constexpr int kVertColumn = 2;
constexpr int kBaseColumn = 3;

}  // namespace

CKYR2ViewLogicCurveTimeScaleSettingDlg::CKYR2ViewLogicCurveTimeScaleSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kStringCaption));
  m_pList = new CKYR2ListCtrl(this);
  m_pList->setMinimumSize(500, 300);
  m_pHoriEdit = new CKYR2CommoEdit(this);
  auto* horiLabel = new QLabel(QStringLiteral("Horizontal division"), this);
  horiLabel->setTextFormat(Qt::PlainText);
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this);
  QPushButton *apply = buttons.apply, *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(kListId, m_pList);
  SetDlgItem(kHoriDivId, m_pHoriEdit);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* hori = new QHBoxLayout;
  hori->addWidget(horiLabel);
  hori->addWidget(m_pHoriEdit);
  hori->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
  layout->addLayout(hori);
  layout->addLayout(buttons.row);
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
}

bool CKYR2ViewLogicCurveTimeScaleSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const QList<stHeaderInfo> headers = {{0, graphdlg::Text(kStringRow), 30, 0},
                                       {0, graphdlg::Text(kStringName), 160, 0},
                                       {0, graphdlg::Text(kStringVertDiv), 90, 0},
                                       {0, graphdlg::Text(kStringBasePoint), 200, 0}};
  m_pList->SetRowHeight(kRowHeight);
  // The list is always created with kRows rows, whatever the number of curves; InitListData locks
  // the ones left over.
  m_pList->Init(headers, 0, timescale::kRows, 0, 0);
  m_pList->SetValueType(2, 0, 0);
  m_pList->EnableModifyWidht(0);
  for (int row = 0; row < timescale::kRows; ++row) {
    m_pList->SetEditType(row, 0, POPUP_NONE);
    m_pList->SetEditType(row, 1, POPUP_NONE);
    m_pList->SetEditType(row, kVertColumn, POPUP_EDIT);
    m_pList->SetEditType(row, kBaseColumn, POPUP_EDIT);
  }
  m_pHoriEdit->SetValueType(2);
  InitListData();
  return false;
}

// Takes a new snapshot on each call, so filling and saving both work with the values of that
// moment. Without a container or node the result keeps its defaults.
timescale::Facts CKYR2ViewLogicCurveTimeScaleSettingDlg::CollectFacts() const {
  timescale::Facts facts;
  if (!m_pContainer || !m_pNodeData) return facts;
  const _stAllChCurveSettings* set = m_pNodeData->GetAllCurveSettingData(kCurveTypeTime);
  const auto& dialogs = m_pContainer->GraphDlgs();
  // The first graph dialog is used only if it has a curve control. Otherwise first is null and the
  // values that come from the window keep their defaults.
  const CKYR2ViewLogicGraphDlg* first = dialogs.empty() || !dialogs[0]->GetCurveCtrl() ? nullptr : dialogs[0];
  facts.hasWindow = first != nullptr;
  m_pNodeData->GetDataNodeSamplingCycle(facts.samplingCycles);
  if (set) {
    for (int j = 0; j < set->Curves.size(); ++j) {
      // One record is added for each stored curve even without a graph window; it then carries
      // just the base point.
      timescale::CurveFacts c;
      c.basePoint = set->Curves[j].BasePointY;
      if (first) {
        c.yDiv = first->GetYDivValue(j);
        c.yInitDiv = first->GetCurveYInitDiv(j);
        first->GetMaxMinCurveVertDiv(j, c.divMax, c.divMin);
        first->GetMaxMinCurveVertValue(j, c.dataMax, c.dataMin);
        c.samplingTime = first->GetCurveSamplingTime(j);
      }
      facts.curves.append(c);
    }
  }
  // A negative number from the window, meaning no current curve, becomes 0, so the queries below
  // use the first curve.
  facts.currentCurve = first ? std::max(first->GetCurCurveNo(), 0) : 0;
  if (first) {
    facts.xInitDiv = first->GetCurveXInitDiv(facts.currentCurve);
    facts.xDivText = first->GetXDivValue(facts.currentCurve);
  }
  return facts;
}

int CKYR2ViewLogicCurveTimeScaleSettingDlg::InitListData() {
  // Refuses to fill a list that OnInitDialog has not yet given its rows and four columns.
  if (!m_pContainer || !m_pNodeData || m_pList->GetMaxRows() != timescale::kRows || m_pList->GetMaxCols() != 4) return 0;
  const timescale::Facts facts = CollectFacts();
  m_strHoriDiv = facts.xDivText;
  m_pHoriEdit->setText(m_strHoriDiv);
  m_pHoriEdit->SetValidData(m_strHoriDiv);
  m_pList->ClearListData();
  // The row numbers are written again because the list has just been cleared, and they cover
  // unused rows too.
  for (int row = 0; row < timescale::kRows; ++row) m_pList->SetItemText(row, 0, QString::number(row + 1));
  const _stAllChCurveSettings* set = m_pNodeData->GetAllCurveSettingData(kCurveTypeTime);
  const int rows = timescale::RowCount(facts);
  for (int j = 0; j < rows; ++j) {
    // The name is a copy, so taking the unit off for display leaves the stored curve name as it
    // is.
    QString name = set ? set->Curves[j].CurveName : QString();
    CGraphContainerLogic::GetCurveNameWithoutUnit(name);
    m_pList->SetItemText(j, 1, name);
    m_pList->SetItemText(j, kVertColumn, graphdlg::Fixed6(facts.curves[j].yDiv));
    m_pList->SetItemText(j, kBaseColumn, graphdlg::Fixed6(facts.curves[j].basePoint));
  }
  // Rows beyond the last curve lose their editors: with three curve rows, indexes 0 to 2 stay
  // editable and those from 3 on are locked. Only OnInitDialog gives the editors back.
  for (int row = rows; row < timescale::kRows; ++row) {
    m_pList->SetEditType(row, kVertColumn, POPUP_NONE);
    m_pList->SetEditType(row, kBaseColumn, POPUP_NONE);
  }
  return 1;
}

// Puts the old text back, explains the refusal and leads the user to the input concerned. The
// caller must have made sure that m_pContainer is set.
void CKYR2ViewLogicCurveTimeScaleSettingDlg::Refuse(const timescale::Result& r) {
  const QString text = graphdlg::FillText(graphdlg::Text(r.message), r.args);
  // A negative row stands for the horizontal division, which is a separate field and not a list
  // cell.
  if (r.row < 0) {
    m_strHoriDiv = r.restored;
    m_pHoriEdit->setText(r.restored);
    m_pContainer->ShowMessage(r.message, text, graphdlg::kIconInformation);
    m_pHoriEdit->setFocus();
    m_pHoriEdit->selectAll();
    return;
  }
  m_pList->SetItemText(r.row, r.column, r.restored);
  m_pContainer->ShowMessage(r.message, text, graphdlg::kIconInformation);
  // The row is scrolled into view and selected before its editor gets the focus, since the refused
  // cell may lie outside the visible part.
  m_pList->SetScrollPosition(1, r.row, 0);
  m_pList->SetCurSel(r.row, r.column);
  m_pList->SetPopUpEditFocus(r.row, r.column);
}

// Returns 1 only when the input was accepted and applied. A 0 covers missing data, refused input
// and a horizontal division the graph did not take; in each case Apply and OK stop and the dialog
// stays open.
int CKYR2ViewLogicCurveTimeScaleSettingDlg::CheckAndSaveData() {
  if (!m_pNodeData || !m_pContainer) return 0;
  _stAllChCurveSettings* set = m_pNodeData->GetAllCurveSettingData(kCurveTypeTime);
  if (!set) return 0;
  const timescale::Facts facts = CollectFacts();
  timescale::Entries entries;
  for (int i = 0; i < timescale::RowCount(facts); ++i) {
    entries.vertTexts.append(m_pList->GetItemText(i, kVertColumn));
    entries.baseTexts.append(m_pList->GetItemText(i, kBaseColumn));
  }
  m_strHoriDiv = m_pHoriEdit->text();
  entries.horiText = m_strHoriDiv;
  const timescale::Result r = timescale::Check(facts, entries);
  if (!r.ok) {
    // A failed check without a message number ends quietly: nothing is restored and no message
    // appears.
    if (r.message) Refuse(r);
    return 0;
  }
  CKYR2ViewLogicGraphDlg* first = m_pContainer->GraphDlgs()[0];
  // The horizontal division goes first because setting it can fail. If it does, no base point or
  // vertical division has been written yet.
  if (r.horiChanged) {
    m_pContainer->Logic().SetCurveZoomType(3);
    if (!first->SetXDivValue(facts.currentCurve, r.horiText)) return 0;
  }
  // Each base point goes to both the stored set and the container, so that the saved data and the
  // display agree. The texts in vertTexts are read with the same index.
  for (int j = 0; j < r.basePoints.size(); ++j) {
    set->Curves[j].BasePointY = r.basePoints[j];
    m_pContainer->SetBasePoint(j, r.basePoints[j]);
    m_pContainer->SetYDivValue(j, r.vertTexts[j]);
  }
  // Called once after the loop, when all base points are in place.
  m_pContainer->UpdateBasePoint();
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  first->UpdateCurveCtrl();
  return 1;
}

void CKYR2ViewLogicCurveTimeScaleSettingDlg::OnBnClickedApply() {
  if (!CheckAndSaveData()) return;
  // Reads everything back from the node and graph, so the fields show the values now in effect,
  // not the typed texts.
  InitListData();
  platform::Send(m_pContainer->GetWindowId(), kUpdateCurveInfo);
  platform::Send(m_pContainer->GetWindowId(), kSaveChangeData);
}

void CKYR2ViewLogicCurveTimeScaleSettingDlg::OnBnClickedOk() {
  if (!CheckAndSaveData()) return;
  // A successful CheckAndSaveData has already proved that node and container are set, so neither
  // is tested again here.
  m_pNodeData->SaveCompareCurveGraphSetting(120);
  CBaseDialog::OnOK();
  // Members are still used after OnOK, so the dialog object must outlive that call.
  m_pContainer->setFocus();
  platform::Send(m_pContainer->GetWindowId(), kUpdateCurveInfo);
  platform::Send(m_pContainer->GetWindowId(), kSaveChangeData);
}

// Edits stay in the controls until a check succeeds, so nothing needs undoing here, and changes
// applied earlier remain. The container may be missing on this path, hence the test.
void CKYR2ViewLogicCurveTimeScaleSettingDlg::OnBnClickedCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}
