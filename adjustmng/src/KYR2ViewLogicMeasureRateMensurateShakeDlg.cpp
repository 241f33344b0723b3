/*
 * Lets the user pick one of four shake levels and, where the model allows it, edit the value. The
 * model holds the rules: it gives the radio button to check, the text and whether the field is
 * locked, and it decides if OK is accepted. SetInputs has to come before DoModal, since
 * OnInitDialog reads the model's state into the controls. A change of level goes to the model
 * first and then back into the field.
 */
#include "KYR2ViewLogicMeasureRateMensurateShakeDlg.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "KYR2ViewLogicAdjustWizardMng.h"

namespace {
// The level buttons have consecutive ids, so id = 13056 + level: level 0 is 13056, level 2 is
// 13058 and the last, level 3, is 13059.
constexpr unsigned int kFirstLevelRadio = 13056;
constexpr int kLevelCount = 4;
}  // namespace

CKYR2ViewLogicMeasureRateMensurateShakeDlg::CKYR2ViewLogicMeasureRateMensurateShakeDlg(QWidget* parent)
    : CBaseDialog(16465, parent) {
  // Created at once, so the model has a prompter even if SetPrompter is never called.
  m_ownPrompter = std::make_unique<CRoutedAdjustPrompter>(GetWindowId(), this, this);
  m_model.SetPrompter(m_ownPrompter.get());
  for (int level = 0; level < kLevelCount; ++level) {
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kFirstLevelRadio + static_cast<unsigned int>(level))))
      connect(radio, &QRadioButton::clicked, this, [this] { OnShakeLevelChanged(); });
  }
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(13060))) connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(2)))
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CKYR2ViewLogicMeasureRateMensurateShakeDlg::~CKYR2ViewLogicMeasureRateMensurateShakeDlg() = default;

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::SetInputs(_stFreRespondData* record, int mainLevel, int mainValue) {
  m_model.SetInputs(record, mainLevel, mainValue);
}

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::SetPrompter(IAdjustPrompter* prompter) {
  // A null prompter means going back to the dialog's own one.
  m_model.SetPrompter(prompter ? prompter : m_ownPrompter.get());
}

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::SetDriver(
    std::function<void(CKYR2ViewLogicMeasureRateMensurateShakeDlg&)> driver) {
  m_driver = std::move(driver);
}

int CKYR2ViewLogicMeasureRateMensurateShakeDlg::DoModal() {
  // Queued to run once the modal loop handles events. The driver stays set, so it runs again at
  // the next DoModal unless SetDriver replaces it.
  if (m_driver) QTimer::singleShot(0, this, [this] { m_driver(*this); });
  return CBaseDialog::DoModal();
}

QLineEdit* CKYR2ViewLogicMeasureRateMensurateShakeDlg::ValueEdit() const {
  return qobject_cast<QLineEdit*>(GetDlgItem(13061));
}

int CKYR2ViewLogicMeasureRateMensurateShakeDlg::CheckedLevel() const {
  for (int level = 0; level < kLevelCount; ++level) {
    const auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kFirstLevelRadio + static_cast<unsigned int>(level)));
    if (radio && radio->isChecked()) return level;
  }
  // No button is checked; callers pass this -1 on to the model.
  return -1;
}

// Uses click, not setChecked, so that the clicked signal fires and OnShakeLevelChanged runs as for
// a user. Levels outside 0 to 3 are ignored, since their ids would belong to other controls.
void CKYR2ViewLogicMeasureRateMensurateShakeDlg::ClickLevel(int level) {
  if (level < 0 || level >= kLevelCount) return;
  if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kFirstLevelRadio + static_cast<unsigned int>(level))))
    radio->click();
}

bool CKYR2ViewLogicMeasureRateMensurateShakeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // If the model refuses, the radio buttons and the field are left as they are.
  if (!m_model.OnInitDialog()) return false;
  const int radio = m_model.Radio();
  if (auto* button = qobject_cast<QRadioButton*>(GetDlgItem(kFirstLevelRadio + static_cast<unsigned int>(radio))))
    button->setChecked(true);
  // setChecked emits no clicked signal, so the field has to be filled here.
  ShowValue();
  return true;
}

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::ShowValue() {
  QLineEdit* edit = ValueEdit();
  if (!edit) return;
  edit->setText(m_model.ValueText());
  edit->setReadOnly(m_model.ReadOnly());
  // A read-only edit shows the dialog's face, as a locked field does.
  QPalette colours = edit->palette();
  // The normal colour comes from the dialog's palette, not the edit's own: after a locked level
  // the edit's Base already holds the window colour, and an unlocked level could not get the old
  // one back from it.
  colours.setColor(QPalette::Base, m_model.ReadOnly() ? palette().color(QPalette::Window)
                                                      : palette().color(QPalette::Base));
  edit->setPalette(colours);
}

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::OnShakeLevelChanged() {
  m_model.OnShakeLevelChanged(CheckedLevel());
  ShowValue();
}

void CKYR2ViewLogicMeasureRateMensurateShakeDlg::OnOK() {
  const QLineEdit* edit = ValueEdit();
  // The dialog closes only if the model accepts the level and text. A missing field counts as
  // empty text.
  if (m_model.OnOK(CheckedLevel(), edit ? edit->text() : QString())) CBaseDialog::OnOK();
}
