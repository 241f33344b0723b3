// The options dialog's pages.

#include "ConfigOptionPages.h"

#include "BrowseDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The unit combo boxes: the selected index is what the configuration keeps.
void FillUnits(QComboBox* box, int selected) {
  // The order of the items is part of the stored format: index 0 is mm and index 1 is inch.
  // TakeValues writes the index back as it is, so a new unit may only be appended.
  box->addItem(QStringLiteral("mm"));
  box->addItem(QStringLiteral("inch"));
  // A stored value other than 1 shows as mm. With 7 stored, for example, the box stands at index
  // 0, and the next TakeValues puts 0 into the values.
  box->setCurrentIndex(selected == 1 ? 1 : 0);
}

}  // namespace

CConfigOptionPage::CConfigOptionPage(unsigned int nIDTemplate, QWidget* parent) : CBaseDialog(nIDTemplate, parent) {
  setWindowFlags(Qt::Widget);  // a child in the options dialog's page area, not a window of its own
}

// The close goes to the parent, since closing just the page would leave an empty area in a dialog
// that is still open. A page without a parent ignores the call.
void CConfigOptionPage::OnCancel() {
  if (QWidget* options = parentWidget()) options->close();
}

// The page edits the caller's structure through m_values, which is not owned and must outlive the
// page. It is read once here; later clicks change only the check box until TakeValues runs.
CZWConfigOptionStartPage::CZWConfigOptionStartPage(mainapp::StartPageValues* values, QWidget* parent)
    : CConfigOptionPage(kTemplate, parent), m_values(values) {
  m_showWizard = new QCheckBox(QStringLiteral("Show the start wizard when the program starts"), this);
  SetDlgItem(kShowWizard, m_showWizard);
  m_showWizard->setChecked(m_values->showWizard);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_showWizard);
  layout->addStretch();
}

void CZWConfigOptionStartPage::TakeValues() { m_values->showWizard = m_showWizard->isChecked(); }

CKYR2ConfigOptionShowCurveInfoDlg::CKYR2ConfigOptionShowCurveInfoDlg(mainapp::CurveInfoPageValues* values,
                                                                     QWidget* parent)
    : CConfigOptionPage(kTemplate, parent), m_values(values) {
  m_detail[0] = new QCheckBox(QStringLiteral("Show detail information in the curve tables"), this);
  m_detail[1] = new QCheckBox(QStringLiteral("Curve names with their data names"), this);
  m_inputUnit = new QComboBox(this);
  m_displayUnit = new QComboBox(this);
  SetDlgItem(kDetail0, m_detail[0]);
  SetDlgItem(kDetail1, m_detail[1]);
  SetDlgItem(kInputUnit, m_inputUnit);
  SetDlgItem(kDisplayUnit, m_displayUnit);
  // The index ties each check box to its entry in the values' detail array. TakeValues uses the
  // same order, so swapping the boxes in m_detail would swap the two settings.
  for (int kind = 0; kind < 2; ++kind) m_detail[kind]->setChecked(m_values->detail[kind]);
  FillUnits(m_inputUnit, m_values->inputUnit);
  FillUnits(m_displayUnit, m_values->displayUnit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_detail[0]);
  layout->addWidget(m_detail[1]);
  auto* units = new QFormLayout;
  units->addRow(QStringLiteral("Input unit:"), m_inputUnit);
  units->addRow(QStringLiteral("Display unit:"), m_displayUnit);
  layout->addLayout(units);
  layout->addStretch();
}

// The inverse of the constructor's reading. Both boxes always have a current item after FillUnits,
// so the indexes written here are 0 or 1.
void CKYR2ConfigOptionShowCurveInfoDlg::TakeValues() {
  for (int kind = 0; kind < 2; ++kind) m_values->detail[kind] = m_detail[kind]->isChecked();
  m_values->inputUnit = m_inputUnit->currentIndex();
  m_values->displayUnit = m_displayUnit->currentIndex();
}

CKYR2ConfigOptionSettingLogInfoDlg::CKYR2ConfigOptionSettingLogInfoDlg(mainapp::LogPageValues* values,
                                                                       QWidget* parent)
    : CConfigOptionPage(kTemplate, parent), m_values(values) {
  m_engineLog = new QCheckBox(QStringLiteral("Write the engine log"), this);
  m_folder = new QLineEdit(this);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  // Push buttons in a dialog are auto-default, which would make this one a candidate to be pressed
  // by Enter while the folder is being edited.
  browse->setAutoDefault(false);
  SetDlgItem(kEngineLog, m_engineLog);
  SetDlgItem(kFolder, m_folder);
  SetDlgItem(kBrowse, browse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_engineLog);
  auto* folder = new QHBoxLayout;
  folder->addWidget(m_folder, 1);
  folder->addWidget(browse);
  layout->addLayout(folder);
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // Comes last because ShowValues writes to both controls, which must exist by then.
  ShowValues();
}

// Used for the first display and again after browsing, so it overwrites whatever the controls
// hold. Anything the user has entered must have gone through TakeValues before.
void CKYR2ConfigOptionSettingLogInfoDlg::ShowValues() {
  m_engineLog->setChecked(m_values->engineLog);
  // A locked setting still shows its state but can't be clicked, so TakeValues hands back the
  // value that was shown.
  m_engineLog->setEnabled(!m_values->engineLogLocked);
  m_folder->setText(m_values->folder);
}

void CKYR2ConfigOptionSettingLogInfoDlg::TakeValues() {
  m_values->engineLog = m_engineLog->isChecked();
  m_values->folder = m_folder->text();
}

void CKYR2ConfigOptionSettingLogInfoDlg::OnBrowse() {
  // Typed text and the check mark are saved into the values first. The browser then starts from
  // the folder as typed, and ShowValues below doesn't put the check box back to an older state.
  TakeValues();
  BrowseDlg::ShowBrowseDlg(this, m_values->folder, 0);
  ShowValues();
}
