/*
 * Builds and runs the check boxes and entries that the circle scale dialogs have in common. The
 * lists circlescale gives for m_kind decide which controls exist, and m_fields carries their
 * states between the widgets and the node's stored setting. A derived constructor must call
 * BuildControls first, because reading and showing the fields uses the controls without a null
 * test. After that InitUIData loads, UpdateUIState settles which controls are enabled,
 * IsUIDataLegal checks and IsUIDataChange compares. TellContainer comes last, once the derived
 * class has stored the setting.
 */
#include "CircleScaleDialogBase.h"

#include "DialogButtons.h"
#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kMarkChanged = 0x10000001;

// Ids of the one-circle and two-circle dialogs that need the same words share a case. An id not
// listed here gets an empty label.
QString Label(unsigned int control) {
  switch (control) {
    case circlescale::kAutoScaleId:
    case circlescale::kTwoAutoScaleId: return QStringLiteral("Automatic scale");
    case circlescale::kRadiusCompId: return QStringLiteral("Radius compensation");
    case circlescale::kAutoCenterId: return QStringLiteral("Automatic centre");
    case circlescale::kAutoCenter1Id: return QStringLiteral("Automatic centre, circle 1");
    case circlescale::kAutoCenter2Id: return QStringLiteral("Automatic centre, circle 2");
    case circlescale::kScaleId:
    case circlescale::kTwoScaleId: return QStringLiteral("Scale (per division)");
    case circlescale::kProtrusionId: return QStringLiteral("Protrusion measurement");
    case circlescale::kProtrusion1Id: return QStringLiteral("Protrusion measurement, circle 1");
    case circlescale::kProtrusion2Id: return QStringLiteral("Protrusion measurement, circle 2");
    case circlescale::kCentreXId: return QStringLiteral("Centre X");
    case circlescale::kCentreYId: return QStringLiteral("Centre Y");
    case circlescale::kCentreX1Id: return QStringLiteral("Centre X, circle 1");
    case circlescale::kCentreY1Id: return QStringLiteral("Centre Y, circle 1");
    case circlescale::kCentreX2Id: return QStringLiteral("Centre X, circle 2");
    case circlescale::kCentreY2Id: return QStringLiteral("Centre Y, circle 2");
    default: return QString();
  }
}

}  // namespace

CCircleScaleDialogBase::CCircleScaleDialogBase(unsigned int templateId, circlescale::Kind kind, QWidget* parent)
    : CBaseDialog(templateId, parent), m_kind(kind) {
  setWindowTitle(graphdlg::Text(templateId));
}

// The buttons call OnApply, OnOk and OnCancel through lambdas, so the virtual call is resolved at
// the click and reaches the derived class, although this runs during construction.
void CCircleScaleDialogBase::BuildControls(unsigned int applyId, unsigned int okId, unsigned int cancelId) {
  auto* grid = new QGridLayout;
  int row = 0;
  for (unsigned int control : circlescale::CheckControls(m_kind)) {
    auto* box = new QCheckBox(Label(control), this);
    SetDlgItem(control, box);
    // A box spans both columns and moves the row on, so the entries continue below: after three
    // boxes the first entry is in row 3.
    grid->addWidget(box, row++, 0, 1, 2);
    // Radius compensation is left out because it has no part in enabling other controls. The
    // signal is clicked, not toggled, so the setChecked calls in ShowFields do not start
    // UpdateUIState again.
    if (control != circlescale::kRadiusCompId) connect(box, &QCheckBox::clicked, this, [this] { UpdateUIState(); });
  }
  for (unsigned int control : circlescale::EditControls(m_kind)) {
    auto* edit = new CKYR2CommoEdit(this);
    SetDlgItem(control, edit);
    grid->addWidget(new QLabel(Label(control), this), row, 0);
    grid->addWidget(edit, row++, 1);
  }
  const graphdlg::DialogButtons buttons = graphdlg::MakeDialogButtons(this);
  QPushButton *apply = buttons.apply, *ok = buttons.ok, *cancel = buttons.cancel;
  SetDlgItem(applyId, apply);
  SetDlgItem(okId, ok);
  SetDlgItem(cancelId, cancel);
  m_pButtonRow = buttons.row;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.row);
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// A null node is refused and the node set earlier stays in use.
int CCircleScaleDialogBase::SetOneTimeAdjustPoint(CKYR2ViewOneTimeAdjustData* node) {
  if (!node) return 0;
  m_pNodeData = node;
  return 1;
}

// The cast gives null when the control is not an entry of this type; ResumeUIData relies on that
// to ignore such ids.
CKYR2CommoEdit* CCircleScaleDialogBase::Edit(unsigned int control) const {
  return qobject_cast<CKYR2CommoEdit*>(GetDlgItem(control));
}

QCheckBox* CCircleScaleDialogBase::Check(unsigned int control) const {
  return qobject_cast<QCheckBox*>(GetDlgItem(control));
}

void CCircleScaleDialogBase::OnCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}

// Disabled controls are read too, so m_fields mirrors the whole dialog and not just what the user
// can change.
void CCircleScaleDialogBase::ReadDialogData() {
  for (unsigned int control : circlescale::CheckControls(m_kind)) m_fields.checks[control] = Check(control)->isChecked();
  for (unsigned int control : circlescale::EditControls(m_kind)) m_fields.texts[control] = Edit(control)->text();
}

// A control with no value in m_fields is shown as an unchecked box or an empty entry.
void CCircleScaleDialogBase::ShowFields() {
  for (unsigned int control : circlescale::CheckControls(m_kind))
    Check(control)->setChecked(m_fields.checks.value(control) != 0);
  for (unsigned int control : circlescale::EditControls(m_kind)) Edit(control)->setText(m_fields.texts.value(control));
}

// Replaces m_fields as a whole, or leaves fields and widgets alone without a node. It does not
// touch the enabled states, so UpdateUIState has to follow.
void CCircleScaleDialogBase::InitUIData() {
  if (!m_pNodeData) return;
  m_fields = circlescale::FromSetting(m_kind, m_pNodeData->GetCurveRoundCoordinateSetting());
  ShowFields();
}

// Reads the widgets, works out from them what is disabled, lets ApplyDisabled adjust m_fields and
// shows the result. The last read makes m_fields hold exactly what the widgets now contain.
void CCircleScaleDialogBase::UpdateUIState() {
  ReadDialogData();
  const QSet<unsigned int> disabled = circlescale::DisabledControls(m_kind, m_fields);
  // The automatic scale and radius compensation boxes are passed over, so their enabled state is
  // never changed here and the user can still switch them back.
  for (unsigned int control : circlescale::CheckControls(m_kind) + circlescale::EditControls(m_kind))
    if (control != circlescale::kRadiusCompId && control != circlescale::kAutoScaleId &&
        control != circlescale::kTwoAutoScaleId)
      GetDlgItem(control)->setEnabled(!disabled.contains(control));
  circlescale::ApplyDisabled(m_kind, m_fields, disabled, m_dInitScale);
  ShowFields();
  ReadDialogData();
}

// Writes only to the widget; m_fields keeps the old text until the next ReadDialogData.
void CCircleScaleDialogBase::ResumeUIData(unsigned int control) {
  if (!m_pNodeData || !Edit(control)) return;
  Edit(control)->setText(circlescale::StoredText(m_kind, m_pNodeData->GetCurveRoundCoordinateSetting(), control));
}

// Returns 1 when the entries are accepted. Otherwise it restores the refused entry, shows the
// message, selects the entry for retyping and returns 0.
int CCircleScaleDialogBase::IsUIDataLegal() {
  ReadDialogData();
  QSet<unsigned int> disabled;
  // What counts as disabled is taken from the widgets, so UpdateUIState must have set their states
  // before this check.
  for (unsigned int control : circlescale::EditControls(m_kind))
    if (!GetDlgItem(control)->isEnabled()) disabled.insert(control);
  const std::optional<circlescale::Refusal> refusal = circlescale::CheckEntries(m_kind, m_fields, disabled);
  // Texts that differ after the check go back into the edits, because IsUIDataChange reads the
  // widgets again and would otherwise lose them. The refused entry is skipped, as it gets its
  // stored text next.
  for (unsigned int control : circlescale::EditControls(m_kind))
    if ((!refusal || control != refusal->control) && Edit(control)->text() != m_fields.texts.value(control))
      Edit(control)->setText(m_fields.texts.value(control));
  if (!refusal) return 1;
  ResumeUIData(refusal->control);
  if (m_pContainer) m_pContainer->ShowMessage(refusal->message, graphdlg::Text(refusal->message), graphdlg::kIconError);
  CKYR2CommoEdit* edit = Edit(refusal->control);
  edit->setFocus();
  edit->selectAll();
  return 0;
}

// Compares the texts in the widgets, not an earlier copy, with the stored setting. Without a node
// nothing counts as changed.
int CCircleScaleDialogBase::IsUIDataChange() {
  if (!m_pNodeData) return 0;
  ReadDialogData();
  return circlescale::IsChanged(m_kind, m_fields, m_pNodeData->GetCurveRoundCoordinateSetting()) ? 1 : 0;
}

// Marks the node as changed before sending, then sends the messages in the order of the list. It
// does nothing unless both the container and the node are set.
void CCircleScaleDialogBase::TellContainer(std::initializer_list<std::pair<unsigned int, unsigned int>> messages) {
  if (!m_pContainer || !m_pNodeData) return;
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  for (const auto& [number, wParam] : messages) platform::Send(m_pContainer->GetWindowId(), number, wParam);
}
