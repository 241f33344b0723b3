/*
 * Lets the user pick a curve type from radio buttons built out of the table kCurveTypeRadios. The
 * constructor, OnInitDialog and the click handler walk that same table, so control ids and curve
 * types stay paired, and m_nCurveType carries the choice between them.
 */
#include "KYR2ViewLogicCurveTypeSelectionDlg.h"

#include "graphdlg/CurveTypeSelection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Types other than 0 and 5 all get the text "Circle", so a new table entry needs its own case
// here.
const char* RadioText(int type) {
  switch (type) {
    case 0: return "Time curves";
    case 5: return "Torque curves";
    default: return "Circle";
  }
}

}  // namespace

CKYR2ViewLogicCurveTypeSelectionDlg::CKYR2ViewLogicCurveTypeSelectionDlg(int type, QWidget* parent)
    : CBaseDialog(kTemplateId, parent), m_nCurveType(ValidCurveType(type)) {
  setWindowTitle(QStringLiteral("Curve type"));
  auto* layout = new QVBoxLayout(this);
  for (const CurveTypeRadio& radio : kCurveTypeRadios) {
    // A negative control id ends the table; later entries are ignored, in the other two loops as
    // well.
    if (radio.nControl < 0) break;
    auto* button = new QRadioButton(QString::fromLatin1(RadioText(radio.nCurveType)), this);
    SetDlgItem(static_cast<unsigned int>(radio.nControl), button);
    layout->addWidget(button);
    connect(button, &QRadioButton::clicked, this, [this] { OnBnClickedRadioSelectCurveType(); });
  }
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(IDOK, ok);
  SetDlgItem(IDCANCEL, cancel);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Changes the stored type alone; the buttons follow when OnInitDialog runs.
void CKYR2ViewLogicCurveTypeSelectionDlg::SetCurveType(int type) { m_nCurveType = ValidCurveType(type); }

bool CKYR2ViewLogicCurveTypeSelectionDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  for (const CurveTypeRadio& radio : kCurveTypeRadios) {
    if (radio.nControl < 0) break;
    if (auto* button = qobject_cast<QRadioButton*>(GetDlgItem(static_cast<unsigned int>(radio.nControl)))) {
      // setChecked does not emit clicked, so this does not run the click handler.
      button->setChecked(radio.nCurveType == m_nCurveType);
    }
  }
  return true;
}

// Stores the type at the click, before OK or Cancel, and Cancel does not put the former type back.
// With no button checked the stored type stays.
void CKYR2ViewLogicCurveTypeSelectionDlg::OnBnClickedRadioSelectCurveType() {
  for (const CurveTypeRadio& radio : kCurveTypeRadios) {
    if (radio.nControl < 0) break;
    auto* button = qobject_cast<QRadioButton*>(GetDlgItem(static_cast<unsigned int>(radio.nControl)));
    if (button && button->isChecked()) m_nCurveType = radio.nCurveType;
  }
}

// State 0 gives the window its close button, 1 removes it, and other values change nothing.
void CKYR2ViewLogicCurveTypeSelectionDlg::UpdateDialogCloseButtonUI(int state) {
  // The window's close button stands for the system menu's Close item.
  if (state != 0 && state != 1) return;
  setWindowFlag(Qt::WindowCloseButtonHint, state == 0);
}
