#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"

#include "KYR2CommoEdit.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "graphdlg/DialogText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringCaption = 17104;
constexpr unsigned int kUpdateCurveInfo = 0x500;
constexpr unsigned int kUpdateGraphData = 0x505;
constexpr unsigned int kCurveNotify = 0x53F;
constexpr unsigned int kMarkChanged = 0x10000001;

}  // namespace

CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CKYR2ViewLogicCurveRoundCoordinateSettingDlg(QWidget* parent)
    : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kStringCaption));
  m_pAutoScale = new QCheckBox(QStringLiteral("Automatic scale"), this);
  m_pRadiusComp = new QCheckBox(QStringLiteral("Radius compensation"), this);
  m_pAutoCenter = new QCheckBox(QStringLiteral("Automatic centre"), this);
  m_pProtrusion = new CKYR2CommoEdit(this);
  m_pScale = new CKYR2CommoEdit(this);
  m_pCentreX = new CKYR2CommoEdit(this);
  m_pCentreY = new CKYR2CommoEdit(this);
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(circlescale::kAutoScaleId, m_pAutoScale);
  SetDlgItem(circlescale::kRadiusCompId, m_pRadiusComp);
  SetDlgItem(circlescale::kAutoCenterId, m_pAutoCenter);
  SetDlgItem(circlescale::kProtrusionId, m_pProtrusion);
  SetDlgItem(circlescale::kScaleId, m_pScale);
  SetDlgItem(circlescale::kCentreXId, m_pCentreX);
  SetDlgItem(circlescale::kCentreYId, m_pCentreY);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* grid = new QGridLayout;
  const std::pair<const char*, CKYR2CommoEdit*> rows[] = {{"Scale (per division)", m_pScale},
                                                          {"Protrusion measurement", m_pProtrusion},
                                                          {"Centre X", m_pCentreX},
                                                          {"Centre Y", m_pCentreY}};
  grid->addWidget(m_pAutoScale, 0, 0, 1, 2);
  grid->addWidget(m_pRadiusComp, 1, 0, 1, 2);
  grid->addWidget(m_pAutoCenter, 2, 0, 1, 2);
  int row = 3;
  for (const auto& [label, edit] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    grid->addWidget(edit, row++, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(m_pAutoScale, &QCheckBox::clicked, this, [this] { UpdateUIState(); });
  connect(m_pAutoCenter, &QCheckBox::clicked, this, [this] { UpdateUIState(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedScaleSettingApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedScaleSettingOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::SetOneTimeAdjustPoint(CKYR2ViewOneTimeAdjustData* node) {
  if (!node) return 0;
  m_pNodeData = node;
  return 1;
}

CKYR2CommoEdit* CKYR2ViewLogicCurveRoundCoordinateSettingDlg::Edit(unsigned int control) const {
  return qobject_cast<CKYR2CommoEdit*>(GetDlgItem(control));
}

QCheckBox* CKYR2ViewLogicCurveRoundCoordinateSettingDlg::Check(unsigned int control) const {
  return qobject_cast<QCheckBox*>(GetDlgItem(control));
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::ReadDialogData() {
  m_fields.autoScale = m_pAutoScale->isChecked() ? 1 : 0;
  m_fields.radiusComp = m_pRadiusComp->isChecked() ? 1 : 0;
  m_fields.autoCenter = m_pAutoCenter->isChecked() ? 1 : 0;
  for (unsigned int control : {circlescale::kProtrusionId, circlescale::kScaleId, circlescale::kCentreXId,
                               circlescale::kCentreYId})
    *m_fields.Text(control) = Edit(control)->text();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::ShowFields() {
  m_pAutoScale->setChecked(m_fields.autoScale != 0);
  m_pRadiusComp->setChecked(m_fields.radiusComp != 0);
  m_pAutoCenter->setChecked(m_fields.autoCenter != 0);
  for (unsigned int control : {circlescale::kProtrusionId, circlescale::kScaleId, circlescale::kCentreXId,
                               circlescale::kCentreYId})
    Edit(control)->setText(*m_fields.Text(control));
}

bool CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  UpdateUIState();
  for (CKYR2CommoEdit* edit : {m_pProtrusion, m_pScale, m_pCentreX, m_pCentreY}) edit->SetValueType(2);
  m_pProtrusion->setFocus();
  m_pProtrusion->setCursorPosition(m_pProtrusion->text().size());
  return true;
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::InitUIData() {
  if (!m_pNodeData) return;
  m_fields = circlescale::FromSetting(m_pNodeData->GetCurveRoundCoordinateSetting());
  ShowFields();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::UpdateUIState() {
  ReadDialogData();
  const QSet<unsigned int> disabled = circlescale::DisabledControls(m_fields);
  for (unsigned int control : {circlescale::kAutoCenterId, circlescale::kScaleId, circlescale::kCentreXId,
                               circlescale::kCentreYId})
    GetDlgItem(control)->setEnabled(!disabled.contains(control));
  circlescale::ApplyDisabled(m_fields, disabled, m_dInitScale);
  ShowFields();
  ReadDialogData();
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::IsUIDataLegal() {
  ReadDialogData();
  QSet<unsigned int> disabled;
  for (unsigned int control : {circlescale::kScaleId, circlescale::kProtrusionId, circlescale::kCentreXId,
                               circlescale::kCentreYId})
    if (!GetDlgItem(control)->isEnabled()) disabled.insert(control);
  const std::optional<circlescale::Refusal> refusal = circlescale::CheckEntries(m_fields, disabled);
  for (unsigned int control : {circlescale::kProtrusionId, circlescale::kScaleId, circlescale::kCentreXId,
                               circlescale::kCentreYId})
    if (!refusal || control != refusal->control)
      if (Edit(control)->text() != *m_fields.Text(control)) Edit(control)->setText(*m_fields.Text(control));
  if (!refusal) return 1;
  CKYR2CommoEdit* edit = Edit(refusal->control);
  edit->setText(m_pNodeData ? circlescale::StoredText(m_pNodeData->GetCurveRoundCoordinateSetting(), refusal->control)
                            : QString());
  if (m_pContainer)
    m_pContainer->ShowMessage(refusal->message, graphdlg::Text(refusal->message), graphdlg::kIconError);
  edit->setFocus();
  edit->selectAll();
  return 0;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::IsUIDataChange() {
  if (!m_pNodeData) return 0;
  ReadDialogData();
  return circlescale::IsChanged(m_fields, m_pNodeData->GetCurveRoundCoordinateSetting()) ? 1 : 0;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::BackupUIData() {
  if (!m_pNodeData) return 0;
  ReadDialogData();
  _stCurveScaleSetting setting = circlescale::ToSetting(m_fields);
  return m_pNodeData->SetCurveRoundCoordinateSetting(setting) ? 1 : 0;
}

int CKYR2ViewLogicCurveRoundCoordinateSettingDlg::CheckAndStore() {
  ReadDialogData();
  if (!IsUIDataLegal()) return 0;
  if (IsUIDataChange() && BackupUIData() && m_pContainer) {
    m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
    const platform::WindowId container = m_pContainer->GetWindowId();
    platform::Send(container, kCurveNotify, 2);
    platform::Send(container, kUpdateGraphData);
    platform::Send(container, kUpdateCurveInfo);
  }
  return 1;
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingApply() {
  if (!CheckAndStore()) return;
  InitUIData();
  UpdateUIState();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedScaleSettingOk() {
  if (!CheckAndStore()) return;
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}

void CKYR2ViewLogicCurveRoundCoordinateSettingDlg::OnBnClickedCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}
