/*
 * Edits the X and Y range of a track graph as four limits and two divisions that depend on each
 * other. The edits hold what is typed, while m_fields holds the last accepted texts; DealKillFocus
 * is the gate between them and recalculates the rest of the axis after each accepted change. The
 * node keeps only the same-division mode and the four limits. SetOneAdjustPoint has to come before
 * OnInitDialog, which loads from the node. Apply checks the enabled edits again, stores and then
 * has the container refresh.
 */
#include "KYR2ViewLogicCurveRandomCoordinateSettingDlg.h"

#include "DialogButtons.h"
#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using trackscale::Field;

constexpr int kTrackCurves = 1;
constexpr int kComparePath = 119;
constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kSaveChangeData = 0x539;
constexpr unsigned int kMarkChanged = 0x10000001;

// The order must match the Field values and kEditIds, since one index is used for all three.
const char* const kLabels[6] = {"X maximum", "X minimum", "Y maximum", "Y minimum", "X division", "Y division"};

bool IsX(Field field) { return field == trackscale::kXMax || field == trackscale::kXMin || field == trackscale::kXDiv; }

}  // namespace

CKYR2ViewLogicCurveRandomCoordinateSettingDlg::CKYR2ViewLogicCurveRandomCoordinateSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kTemplateId));
  m_pSameDiv = new QCheckBox(QStringLiteral("Same division for X and Y"), this);
  SetDlgItem(kSameDivId, m_pSameDiv);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    m_pEdits[i] = new CKYR2CommoEdit(this);
    SetDlgItem(kEditIds[i], m_pEdits[i]);
    // X in the first two columns, Y in the last two; the divisions below.
    const int r = i < 4 ? i % 2 : 2;
    // c is the label's column and c + 1 the edit's. Y minimum (i = 3) gets row 1 with columns 2
    // and 3; Y division (i = 5) gets row 2 with the same columns.
    const int c = i < 4 ? 2 * (i / 2) : 2 * (i - 4);
    grid->addWidget(new QLabel(QString::fromLatin1(kLabels[i]), this), r, c);
    grid->addWidget(m_pEdits[i], r, c + 1);
    const auto field = static_cast<Field>(i);
    // editingFinished comes on Return as well as on leaving the edit, but not from setText, so
    // ShowFields does not set off new checks.
    connect(m_pEdits[i], &QLineEdit::editingFinished, this, [this, field] { DealKillFocus(field); });
  }
  grid->addWidget(m_pSameDiv, 3, 0, 1, 4);
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this);
  QPushButton *apply = buttons.apply, *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.row);
  connect(m_pSameDiv, &QCheckBox::clicked, this, [this] { OnBnClickedCoordinateSettingScaleZoom(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCoordinateSettingCancel(); });
}

// Keeps both pointers or neither, so a refused call leaves the earlier pair intact.
int CKYR2ViewLogicCurveRandomCoordinateSettingDlg::SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node,
                                                                      CKYR2ViewLogicGraphContainerDlg* container) {
  if (!node || !container) return 0;
  m_pNodeData = node;
  m_pContainer = container;
  return 1;
}

// Returning true swallows the Escape key, so it cannot close the dialog.
bool CKYR2ViewLogicCurveRandomCoordinateSettingDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
  return CBaseDialog::PreTranslateMessage(target, event);
}

bool CKYR2ViewLogicCurveRandomCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  for (CKYR2CommoEdit* edit : m_pEdits) edit->SetValueType(2);
  InitUIData(0);
  return true;
}

// Returns 0 and leaves the dialog as it is when there is no node.
int CKYR2ViewLogicCurveRandomCoordinateSettingDlg::InitUIData(int) {
  if (!m_pNodeData) return 0;
  const _stCurveRandomCoorSetting setting = m_pNodeData->GetCurveRandomCoordinateSetting(kTrackCurves);
  m_fields = trackscale::FromSetting(setting.Mode, setting.Values);
  ShowFields();
  // Must follow ShowFields: it reads the mode back from the check box and would otherwise
  // overwrite the loaded one.
  UpdateUIState();
  return 1;
}

void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::ShowFields() {
  m_pSameDiv->setChecked(m_fields.sameDiv != 0);
  for (int i = 0; i < 6; ++i) m_pEdits[i]->setText(m_fields.texts[static_cast<std::size_t>(i)]);
}

// With the same division on, the three Y edits are greyed and the X edits stay open, because Y
// then takes its division from X.
void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::UpdateUIState() {
  m_fields.sameDiv = m_pSameDiv->isChecked() ? 1 : 0;
  for (int i = 0; i < 6; ++i) m_pEdits[i]->setEnabled(!m_fields.sameDiv || IsX(static_cast<Field>(i)));
}

void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::Refuse(Field field, unsigned int number, const QString& message) {
  CKYR2CommoEdit* edit = m_pEdits[field];
  // The accepted text goes back before the message appears. If the message takes the focus and
  // editingFinished fires again, DealKillFocus then meets this text and not the refused one.
  edit->setText(m_fields.texts[field]);
  if (m_pContainer) m_pContainer->ShowMessage(number, message, graphdlg::kIconInformation);
  edit->setFocus();
  edit->selectAll();
}

// Returns 1 when the entry is accepted or unchanged and 0 when it is refused. A new division is
// carried to the axis by UpdateAxisData, a new limit to the division by SetDivData, so the axis
// stays consistent in m_fields.
int CKYR2ViewLogicCurveRandomCoordinateSettingDlg::DealKillFocus(Field field) {
  CKYR2CommoEdit* edit = m_pEdits[field];
  const QString text = trackscale::Tidied(edit->text());
  // An unchanged text stops here, so merely passing through an edit does not recalculate the axis.
  if (text == m_fields.texts[field]) return 1;
  const bool x = IsX(field);
  if (field == trackscale::kXDiv || field == trackscale::kYDiv) {
    // An empty result from the check means refusal; m_fields has not been touched at that point.
    const QString stored = trackscale::CheckDivision(text);
    if (stored.isEmpty()) return Refuse(field, trackscale::kMsgDivision, trackscale::DivisionMessage(x)), 0;
    m_fields.texts[field] = stored;
    trackscale::UpdateAxisData(m_fields, x);
    // The Y edits are disabled in this mode, so Y has to be brought along here when the X division
    // changes.
    if (m_fields.sameDiv && x) {
      m_fields.texts[trackscale::kYDiv] = stored;
      trackscale::UpdateAxisData(m_fields, false);
    }
  } else {
    // The other limit of the axis as its edit shows it now.
    static constexpr Field kOther[4] = {trackscale::kXMin, trackscale::kXMax, trackscale::kYMin, trackscale::kYMax};
    // The field is 0 to 3 here, as the divisions took the other branch, so it can index kOther: X
    // maximum is checked against X minimum and the reverse. The partner may be typed but not yet
    // accepted, which is why its edit is read and not m_fields.
    const QString stored = trackscale::CheckLimit(field, text, m_pEdits[kOther[field]]->text());
    if (stored.isEmpty()) return Refuse(field, trackscale::kMsgLimit, trackscale::LimitMessage(field)), 0;
    m_fields.texts[field] = stored;
    trackscale::SetDivData(m_fields, x);
  }
  ShowFields();
  return 1;
}

// Switching on copies the X division to Y and recalculates the Y axis. Switching off changes no
// value and only opens the Y edits again.
void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::OnBnClickedCoordinateSettingScaleZoom() {
  m_fields.sameDiv = m_pSameDiv->isChecked() ? 1 : 0;
  if (m_fields.sameDiv) {
    m_fields.texts[trackscale::kYDiv] = m_fields.texts[trackscale::kXDiv];
    trackscale::UpdateAxisData(m_fields, false);
    ShowFields();
  }
  UpdateUIState();
}

// Looks at m_fields, so text still being typed does not count until DealKillFocus has accepted it.
int CKYR2ViewLogicCurveRandomCoordinateSettingDlg::IsUIDataChange() {
  if (!m_pNodeData) return 0;
  const _stCurveRandomCoorSetting stored = m_pNodeData->GetCurveRandomCoordinateSetting(kTrackCurves);
  return trackscale::IsChanged(m_fields, stored.Mode, stored.Values) ? 1 : 0;
}

// The divisions are not stored as such; FromSetting gets only the mode and limits when the dialog
// loads again.
int CKYR2ViewLogicCurveRandomCoordinateSettingDlg::SaveUIData() {
  if (!m_pNodeData) return 0;
  _stCurveRandomCoorSetting setting;
  setting.Mode = m_fields.sameDiv;
  const std::array<double, 4> limits = trackscale::Limits(m_fields);
  for (int i = 0; i < 4; ++i) setting.Values[i] = limits[static_cast<std::size_t>(i)];
  return m_pNodeData->SetCurveRandomCoordinateSetting(setting, kTrackCurves) ? 1 : 0;
}

// The first refusal ends the run with nothing stored, though entries accepted before it stay in
// m_fields. Greyed Y edits are skipped.
void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::OnBnClickedCoordinateSettingApply() {
  if (!m_pNodeData || !m_pContainer) return;
  // An edit that still has the focus has not been checked on leaving it:
  // every edit is checked here first.
  for (int i = 0; i < 6; ++i)
    if (m_pEdits[i]->isEnabled() && !DealKillFocus(static_cast<Field>(i))) return;
  // The setting must be in the node before the container is told, since the calls below are there
  // to make it take up the new range.
  if (!IsUIDataChange() || !SaveUIData()) return;
  const platform::WindowId container = m_pContainer->GetWindowId();
  platform::Send(container, kUpdateCurveInfo);
  m_pContainer->SetSameScale();
  m_pContainer->SetCurveArea(0);
  m_pContainer->GetCurveArea();
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  platform::Send(container, kSaveChangeData);
}

// Apply returns no result, so the dialog closes whether or not anything was stored, and the
// compare curve setting is saved in either case when there is a node.
void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::OnBnClickedCoordinateSettingOk() {
  OnBnClickedCoordinateSettingApply();
  if (m_pNodeData) m_pNodeData->SaveCompareCurveGraphSetting(kComparePath);
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}

// Drops m_fields without storing; what an earlier Apply wrote to the node remains.
void CKYR2ViewLogicCurveRandomCoordinateSettingDlg::OnBnClickedCoordinateSettingCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}
