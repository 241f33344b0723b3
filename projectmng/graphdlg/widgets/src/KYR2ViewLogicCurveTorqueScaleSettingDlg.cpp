/*
 * Edits the vertical and horizontal division shared by a node's torque curves. CollectFacts
 * gathers the curve count, the allowed limits and the current divisions; OnInitDialog shows them,
 * and CheckAndSaveData passes them with the typed texts to torquescale::Check. Accepted texts go
 * to each torque curve, after which Apply and OK message the container to refresh and save.
 * Container and node must both be set beforehand, or the fields stay unfilled and nothing is
 * written.
 */
#include "KYR2ViewLogicCurveTorqueScaleSettingDlg.h"

#include "DialogButtons.h"
#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"
#include "platform/numbers.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringCaption = 17893;
constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kSaveChangeData = 0x539;
constexpr unsigned int kMarkChanged = 0x10000001;
constexpr int kReferenceCurve = 2;

}  // namespace

CKYR2ViewLogicCurveTorqueScaleSettingDlg::CKYR2ViewLogicCurveTorqueScaleSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kStringCaption));
  m_pVertEdit = new CKYR2CommoEdit(this);
  m_pHoriEdit = new CKYR2CommoEdit(this);
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this);
  QPushButton *apply = buttons.apply, *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(kVertDivId, m_pVertEdit);
  SetDlgItem(kHoriDivId, m_pHoriEdit);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Vertical division"), this), 0, 0);
  grid->addWidget(m_pVertEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Horizontal division"), this), 1, 0);
  grid->addWidget(m_pHoriEdit, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.row);
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
}

torquescale::Facts CKYR2ViewLogicCurveTorqueScaleSettingDlg::CollectFacts() const {
  torquescale::Facts facts;
  if (!m_pContainer || !m_pNodeData) return facts;
  // A negative count becomes 0, so the write loop in CheckAndSaveData runs no rounds.
  facts.curves = std::max(m_pNodeData->GetCurveCount(kCurveTypeTorque), 0);
  const auto& dialogs = m_pContainer->GraphDlgs();
  // Limits and shown values come from the first graph, and just when it has a curve control.
  // Otherwise the facts go back with the curve count alone filled in.
  const CKYR2ViewLogicGraphDlg* first = dialogs.empty() || !dialogs[0]->GetCurveCtrl() ? nullptr : dialogs[0];
  if (!first) return facts;
  // The last argument picks the direction: 0 vertical, 1 horizontal. If the vertical query fails,
  // the horizontal one is not made and hasLimits is false.
  facts.hasLimits = first->GetTorqueCurveMaxMinHoriDiv(facts.vertMin, facts.vertMax, 0) &&
                    first->GetTorqueCurveMaxMinHoriDiv(facts.horiMin, facts.horiMax, 1);
  facts.vertShown = torquescale::VerticalText(first->GetYDivValue(kReferenceCurve));
  // The Latin-1 temporary lives until the end of this full expression, so the pointer stays valid
  // while AtofC reads it.
  facts.horiShown =
      torquescale::HorizontalText(platform::AtofC(first->GetXDivValue(kReferenceCurve).toLatin1().constData()));
  return facts;
}

bool CKYR2ViewLogicCurveTorqueScaleSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_pHoriEdit->SetValueType(1);
  m_pVertEdit->SetValueType(2);
  if (!m_pContainer || !m_pNodeData) return false;
  const torquescale::Facts facts = CollectFacts();
  m_pHoriEdit->setText(facts.horiShown);
  m_pVertEdit->setText(facts.vertShown);
  return true;
}

// Returns 1 once the divisions are written to the curves, and 0 when a pointer is missing or the
// check refuses the input.
int CKYR2ViewLogicCurveTorqueScaleSettingDlg::CheckAndSaveData() {
  if (!m_pNodeData || !m_pContainer) return 0;
  const torquescale::Facts facts = CollectFacts();
  const torquescale::Result r = torquescale::Check(facts, m_pVertEdit->text(), m_pHoriEdit->text());
  // Done before the result is tested, so the vertical text from the check is shown even if the
  // horizontal one is then refused.
  if (!r.vertText.isEmpty()) m_pVertEdit->setText(r.vertText);
  if (!r.ok) {
    if (!r.message) return 0;
    // Edit 0 is the vertical field, any other number the horizontal one. The restored text goes in
    // before selectAll, so the selection covers that text.
    CKYR2CommoEdit* edit = r.edit == 0 ? m_pVertEdit : m_pHoriEdit;
    edit->setText(r.restored);
    m_pContainer->ShowMessage(r.message, graphdlg::FillText(graphdlg::Text(r.message), r.args), graphdlg::kIconError);
    edit->setFocus();
    edit->selectAll();
    return 0;
  }
  m_pHoriEdit->setText(r.horiText);
  CKYR2ViewLogicGraphDlg* first = m_pContainer->GraphDlgs()[0];
  // The vertical division is set through the container, the horizontal one directly on the first
  // graph. The curve control is updated once, after the loop.
  for (int i = 0; i < facts.curves; ++i) {
    m_pContainer->SetYDivValue(i, r.vertText);
    first->SetXDivValue(i, r.horiText);
  }
  first->UpdateCurveCtrl();
  return 1;
}

// Both pointers are used untested below because CheckAndSaveData returns 0 when either is null.
// The node is marked changed before the save message goes out.
void CKYR2ViewLogicCurveTorqueScaleSettingDlg::OnBnClickedApply() {
  if (!CheckAndSaveData()) return;
  platform::Send(m_pContainer->GetWindowId(), kUpdateCurveInfo);
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  platform::Send(m_pContainer->GetWindowId(), kSaveChangeData);
}

void CKYR2ViewLogicCurveTorqueScaleSettingDlg::OnBnClickedOk() {
  if (!CheckAndSaveData()) return;
  m_pContainer->setFocus();
  platform::Send(m_pContainer->GetWindowId(), kUpdateCurveInfo);
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  platform::Send(m_pContainer->GetWindowId(), kSaveChangeData);
  CBaseDialog::OnOK();
}

// Does not take back divisions written by an earlier Apply.
void CKYR2ViewLogicCurveTorqueScaleSettingDlg::OnBnClickedCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}
