/*
 * Lets the user set up, make and write an NC program on an embedded page, with the work itself
 * done by m_model. UpdateData carries the data both ways: true reads the controls into the model,
 * false shows the model in the controls. The button handlers and StoreProgramSettings therefore
 * read first, call the model and then show its result. OnInitDialog has to fill the direction list
 * before the first showing, since the direction is found there by its text.
 */
#include "KYR2TravelAllAdjustCreatPRGDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

}  // namespace

CKYR2TravelAllAdjustCreatPRGDlg::CKYR2TravelAllAdjustCreatPRGDlg(QWidget* parent) : CBaseDialog(16462, parent) {
  // Takes away the dialog's own window type, so that the page can lie inside its parent.
  setWindowFlags(Qt::Widget);
  m_name = new QLabel(this);
  m_name->setGeometry(4, 2, 464, 20);
  m_name->setTextFormat(Qt::PlainText);
  SetDlgItem(13045, m_name);
  auto* valueLabel = new QLabel(QStringLiteral("Slow margin"), this);
  valueLabel->setGeometry(4, 26, 150, 22);
  SetDlgItem(13041, valueLabel);
  m_value = new QLineEdit(this);
  m_value->setGeometry(158, 26, 84, 22);
  // Nine digits always fit an int; the page limits the value itself.
  m_value->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), m_value));
  SetDlgItem(13040, m_value);
  // Ids, texts and m_switches share one order, which UpdateData matches with switch1 to switch3 of
  // the model.
  const unsigned int switchIds[3] = {13039, 13042, 13044};
  const char* const switchTexts[3] = {"G00", "G01 G64", "G01 G61/G08"};
  for (int i = 0; i < 3; ++i) {
    m_switches[i] = new QCheckBox(QString::fromLatin1(switchTexts[i]), this);
    m_switches[i]->setGeometry(4 + 156 * i, 53, 150, 22);
    SetDlgItem(switchIds[i], m_switches[i]);
  }
  m_direction = new QComboBox(this);
  m_direction->setGeometry(250, 25, 218, 24);
  SetDlgItem(13047, m_direction);
  m_programName = new QLineEdit(this);
  m_programName->setGeometry(4, 80, 140, 24);
  m_programName->setPlaceholderText(QStringLiteral("Name"));
  SetDlgItem(13048, m_programName);
  auto* make = new QPushButton(QStringLiteral("Make program"), this);
  make->setGeometry(150, 80, 156, 24);
  make->setAutoDefault(false);
  SetDlgItem(13046, make);
  auto* write = new QPushButton(QStringLiteral("Write to NC"), this);
  write->setGeometry(312, 80, 156, 24);
  write->setAutoDefault(false);
  SetDlgItem(13049, write);
  m_program = new QPlainTextEdit(this);
  m_program->setGeometry(4, 110, 464, 84);
  SetDlgItem(13043, m_program);
  connect(make, &QPushButton::clicked, this, [this] { OnBnClickedMakeProgram(); });
  connect(write, &QPushButton::clicked, this, [this] { OnBnClickedWriteProgram(); });
}

bool CKYR2TravelAllAdjustCreatPRGDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  GetDlgItem(13041)->setToolTip(Text(kTravelValueTipString));
  // The model comes first, because the direction items added below are read from it.
  m_model.OnInitDialog();
  m_direction->clear();
  m_direction->addItems(m_model.directionItems);
  UpdateData(false);
  return true;
}

void CKYR2TravelAllAdjustCreatPRGDlg::UpdateData(bool save) {
  if (save) {
    m_model.programText = m_program->toPlainText();
    bool ok = false;
    const int value = m_value->text().toInt(&ok);
    // The validator lets an empty field or a lone "-" stand while typing, and neither converts.
    // The model then keeps its former value: with 50 stored and the field emptied, the next
    // UpdateData(false) shows 50 again.
    if (ok) m_model.value = value;
    int* switches[3] = {&m_model.switch1, &m_model.switch2, &m_model.switch3};
    for (int i = 0; i < 3; ++i) *switches[i] = m_switches[i]->isChecked() ? 1 : 0;
    m_model.directionText = m_direction->currentText();
    m_model.programName = m_programName->text();
    return;
  }
  m_program->setPlainText(m_model.programText);
  m_value->setText(QString::number(m_model.value));
  const int switches[3] = {m_model.switch1, m_model.switch2, m_model.switch3};
  for (int i = 0; i < 3; ++i) m_switches[i]->setChecked(switches[i] != 0);
  const int index = m_direction->findText(m_model.directionText);
  // A direction text that is not in the list leaves the present choice standing, and the next save
  // takes that choice into the model.
  if (index >= 0) m_direction->setCurrentIndex(index);
  m_programName->setText(m_model.programName);
}

void CKYR2TravelAllAdjustCreatPRGDlg::LoadProgramSettings() {
  // Without an entry neither the model nor the controls change.
  if (!m_model.Entry()) return;
  m_model.LoadProgramSettings();
  UpdateData(false);
}

void CKYR2TravelAllAdjustCreatPRGDlg::StoreProgramSettings() {
  // Typed values have to reach the model before it stores them.
  UpdateData(true);
  m_model.StoreProgramSettings();
  UpdateData(false);
}

void CKYR2TravelAllAdjustCreatPRGDlg::OnBnClickedMakeProgram() {
  // Picks up the present input, so the program is made from what the page shows; the result
  // appears through the second UpdateData.
  UpdateData(true);
  m_model.OnBnClickedMakeProgram();
  UpdateData(false);
}

void CKYR2TravelAllAdjustCreatPRGDlg::OnBnClickedWriteProgram() {
  // Takes the program text from the edit, so changes made there by hand reach the model before the
  // write.
  UpdateData(true);
  m_model.OnBnClickedWriteProgram();
  UpdateData(false);
}

void CKYR2TravelAllAdjustCreatPRGDlg::ShowNameTitle() { m_name->setText(m_model.NameTitle()); }
