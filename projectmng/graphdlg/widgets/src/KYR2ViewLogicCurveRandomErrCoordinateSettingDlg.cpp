/*
 * Edits the error scale of one node's random error curve: an automatic-scale box and an
 * error-per-division value. SetOneAdjustPoint hands over the node and its container and has to
 * come before OnInitDialog, because InitUIData fills the controls from the node. Apply writes the
 * controls to the node and tells the container window about it with platform messages, and OK runs
 * Apply and then closes. The stored setting is not cached here: comparing and restoring both read
 * the node again through Stored.
 */
#include "KYR2ViewLogicCurveRandomErrCoordinateSettingDlg.h"

#include "CompareRecords.h"
#include "DialogButtons.h"
#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"
#include "graphdlg/ErrScaleCheck.h"
#include "platform/numbers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kUpdateGraphData = 0x505;
constexpr unsigned int kSaveChangeData = 0x539;
constexpr unsigned int kSetCurveRestore = 0x53B;
constexpr unsigned int kMarkChanged = 0x10000001;

// The defaults are filled in before the node is asked, so a null node yields automatic scaling
// with 0.001 per division.
_stErrCurveScaleSetting Stored(CKYR2ViewOneTimeAdjustData* node) {
  _stErrCurveScaleSetting setting;
  setting.AutoScaling = 1;
  setting.Division = 0.001;
  if (node) node->GetCurveRandomErrCoordinateSetting(setting);
  return setting;
}

}  // namespace

CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kTemplateId));
  m_pAutoScale = new QCheckBox(QStringLiteral("Automatic scale"), this);
  m_pValue = new CKYR2CommoEdit(this);
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this);
  QPushButton *apply = buttons.apply, *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(kAutoScaleId, m_pAutoScale);
  SetDlgItem(kValueId, m_pValue);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* grid = new QGridLayout;
  grid->addWidget(m_pAutoScale, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Error per division"), this), 1, 0);
  grid->addWidget(m_pValue, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.row);
  // The clicked signal fires on user action only, not on setChecked, so loading the box in
  // InitUIData does not replace the stored value with the automatic one.
  connect(m_pAutoScale, &QCheckBox::clicked, this, [this] { OnBnClickedCoordinateSettingAutoScale(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingCancel(); });
}

// Both pointers are needed together: if either is null the call returns 0 and leaves the earlier
// pair in place.
int CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node,
                                                                         CKYR2ViewLogicGraphContainerDlg* container) {
  if (!node || !container) return 0;
  m_pNodeData = node;
  m_pContainer = container;
  return 1;
}

bool CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  return true;
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::InitUIData() {
  const _stErrCurveScaleSetting setting = Stored(m_pNodeData);
  m_pAutoScale->setChecked(setting.AutoScaling != 0);
  m_pValue->setText(errscale::StoredText(setting.Division));
  // The field is enabled in manual mode only, and IsUIDataChange and CheckUIDataValid later read
  // that enabled state to tell the modes apart. It must therefore follow the check box.
  m_pValue->setEnabled(setting.AutoScaling == 0);
  m_pValue->SetValueType(2);
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::OnBnClickedCoordinateSettingAutoScale() {
  // Ticking the box overwrites the typed text with the one for m_dInitScale. Clearing it leaves
  // that text as the starting point for manual entry; the stored value does not come back.
  if (m_pAutoScale->isChecked()) m_pValue->setText(errscale::AutoText(m_dInitScale));
  m_pValue->setEnabled(!m_pAutoScale->isChecked());
}

int CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::IsUIDataChange() {
  const _stErrCurveScaleSetting setting = Stored(m_pNodeData);
  return errscale::IsChanged(m_pAutoScale->isChecked() ? 1 : 0, m_pValue->isEnabled(), m_pValue->text(),
                             setting.AutoScaling, setting.Division)
             ? 1
             : 0;
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::ResumeUIData(unsigned int control) {
  // Only the value field can be restored; other control ids are ignored and the check box keeps
  // its state.
  if (control == kValueId) m_pValue->setText(errscale::StoredText(Stored(m_pNodeData).Division));
}

int CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::CheckUIDataValid() {
  if (!m_pValue->isEnabled()) return 1;
  QString text = m_pValue->text();
  // The checked text goes back into the field, so the field shows the same string that SaveUIData
  // later parses.
  if (errscale::CheckDivision(text)) {
    m_pValue->setText(text);
    return 1;
  }
  // The stored division is put back before the message appears, so the field no longer holds the
  // refused text. Focus and selection then let the next keystroke replace it.
  ResumeUIData(kValueId);
  if (m_pContainer)
    m_pContainer->ShowMessage(errscale::kMsgDivision, graphdlg::Text(errscale::kMsgDivision), graphdlg::kIconError);
  m_pValue->setFocus();
  m_pValue->selectAll();
  return 0;
}

int CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::SaveUIData() {
  if (!m_pNodeData) return 0;
  _stErrCurveScaleSetting setting;
  setting.AutoScaling = m_pAutoScale->isChecked() ? 1 : 0;
  // The division is saved in automatic mode too, from the text of the disabled field.
  setting.Division = platform::AtofC(m_pValue->text().toLatin1().constData());
  m_pNodeData->SetCurveRandomErrCoordinateSetting(setting);
  return 1;
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::OnBnClickedCoordinateSettingApply() {
  if (!m_pNodeData || !m_pContainer) return;
  m_pContainer->setFocus();
  const platform::WindowId container = m_pContainer->GetWindowId();
  int saved = 0;
  // Automatic mode skips the change test, so each Apply with the box ticked saves again. Its
  // restore message goes out before the save, while the manual branch saves first so that the node
  // already holds the new division when kUpdateGraphData is sent.
  if (m_pAutoScale->isChecked()) {
    platform::Send(container, kSetCurveRestore);
    saved = SaveUIData();
  } else {
    if (!IsUIDataChange() || !CheckUIDataValid()) return;
    saved = SaveUIData();
    platform::Send(container, kUpdateGraphData);
  }
  if (!saved) return;
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  platform::Send(container, kSaveChangeData);
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::OnBnClickedCoordinateSettingOk() {
  OnBnClickedCoordinateSettingApply();
  CBaseDialog::OnOK();
}

void CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg::OnBnClickedCoordinateSettingCancel() {
  if (m_pContainer) m_pContainer->setFocus();
  CBaseDialog::OnCancel();
}
