/*
 * Shows a CLmcProgramModel on an embedded page and carries the operator's input back into it. Bind
 * attaches the model, then Show copies model values to the widgets and Store copies the widgets
 * back; without a model both do nothing. Create runs Store, the model's action and Show in that
 * order, so typed values reach the action and its results reach the page. Write runs Store and its
 * action but does not refresh the page.
 */
#include "KYR2NCLMCAdjustingCreatPRGDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

// Number 0 stands for "no text" and gives an empty string without a lookup.
QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

// The template's labels of the three edits, in the model's order.
const char* const kEditLabels[3] = {"Upper speed", "Lower speed", "Radius"};

}  // namespace

CKYR2NCLMCAdjustingCreatPRGDlg::CKYR2NCLMCAdjustingCreatPRGDlg(QWidget* parent) : CBaseDialog(16471, parent) {
  setWindowFlags(Qt::Widget);
  // Each pair holds the label's id and then the edit's id, in the order upper, lower, radius that
  // Show and Store also use. Row 2 (radius) lies at y = 4 + 26 * 2 = 56.
  const int ids[3][2] = {{13544, 13114}, {13545, 13115}, {13546, 13112}};
  for (int i = 0; i < 3; ++i) {
    m_labels[i] = new QLabel(QString::fromLatin1(kEditLabels[i]), this);
    m_labels[i]->setGeometry(4, 4 + 26 * i, 112, 22);
    SetDlgItem(static_cast<unsigned int>(ids[i][0]), m_labels[i]);
    m_edits[i] = new QLineEdit(this);
    m_edits[i]->setGeometry(118, 4 + 26 * i, 56, 22);
    SetDlgItem(static_cast<unsigned int>(ids[i][1]), m_edits[i]);
  }
  m_whirl = new QComboBox(this);
  m_whirl->setGeometry(182, 4, 166, 22);
  SetDlgItem(13120, m_whirl);
  m_workModel = new QComboBox(this);
  m_workModel->setGeometry(182, 30, 166, 22);
  SetDlgItem(13121, m_workModel);
  auto* endLabel = new QLabel(QStringLiteral("End value"), this);
  endLabel->setGeometry(182, 56, 110, 22);
  m_end = new QLineEdit(this);
  m_end->setGeometry(294, 56, 54, 22);
  m_end->setMaxLength(kLmcEndValueMaxLength);
  // The pattern also accepts an empty field, so editingFinished is emitted for it too and the
  // model gets to handle the empty text.
  m_end->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), m_end));
  SetDlgItem(13118, m_end);
  connect(m_end, &QLineEdit::editingFinished, this, [this] {
    if (!m_model) return;
    m_model->OnSetContent(m_end->text());
    // The model may store something other than what was typed, so the field is set again from
    // endValue.
    m_end->setText(m_model->endValue);
  });
  m_systemLabel = new QLabel(QStringLiteral("System"), this);
  m_systemLabel->setGeometry(356, 4, 50, 22);
  SetDlgItem(1148, m_systemLabel);
  m_systems = new QComboBox(this);
  m_systems->setGeometry(406, 4, 60, 22);
  SetDlgItem(13125, m_systems);
  m_create = new QPushButton(QStringLiteral("Create"), this);
  m_create->setGeometry(356, 30, 110, 24);
  // Keeps Enter in one of the edits from pressing this button, as it could with an auto-default
  // button in a dialog.
  m_create->setAutoDefault(false);
  SetDlgItem(13113, m_create);
  m_write = new QPushButton(QStringLiteral("Write to NC"), this);
  m_write->setGeometry(356, 56, 110, 24);
  m_write->setAutoDefault(false);
  SetDlgItem(13122, m_write);
  m_title2 = new QLineEdit(this);
  m_title2->setReadOnly(true);
  m_title2->setGeometry(4, 86, 228, 22);
  SetDlgItem(13117, m_title2);
  m_title4 = new QLineEdit(this);
  m_title4->setReadOnly(true);
  m_title4->setGeometry(238, 86, 228, 22);
  SetDlgItem(13526, m_title4);
  m_text2 = new QPlainTextEdit(this);
  m_text2->setGeometry(4, 110, 228, 150);
  SetDlgItem(13116, m_text2);
  m_text4 = new QPlainTextEdit(this);
  m_text4->setGeometry(238, 110, 228, 150);
  SetDlgItem(13527, m_text4);
  connect(m_create, &QPushButton::clicked, this, [this] {
    if (!m_model) return;
    // Edits are not tracked while typing, apart from the end value, so the model must be brought
    // up to date before it builds the programs.
    Store();
    m_model->OnBnClickedCreatePrg();
    Show();
  });
  connect(m_write, &QPushButton::clicked, this, [this] {
    if (!m_model) return;
    Store();
    m_model->OnBnClickedWritePrg();
  });
}

// The page keeps the bare pointer and does not delete it, so the model must stay alive while it is
// bound. Binding null leaves the widgets showing their last contents.
void CKYR2NCLMCAdjustingCreatPRGDlg::Bind(CLmcProgramModel* model) {
  m_model = model;
  Show();
}

void CKYR2NCLMCAdjustingCreatPRGDlg::Show() {
  if (!m_model) return;
  const CLmcProgramModel::SpeedEdit* edits[3] = {&m_model->upper, &m_model->lower, &m_model->radius};
  for (int i = 0; i < 3; ++i) {
    m_edits[i]->setText(edits[i]->text);
    // A labelString of 0 falls back to the template's label, which also undoes a label set by an
    // earlier Show.
    m_labels[i]->setText(edits[i]->labelString ? Text(edits[i]->labelString) : QString::fromLatin1(kEditLabels[i]));
  }
  m_whirl->clear();
  m_whirl->addItems(m_model->whirlItems);
  // The index has to be set after the refill, because clear() drops the selection and adding to an
  // empty list selects entry 0.
  m_whirl->setCurrentIndex(m_model->whirl);
  m_workModel->clear();
  m_workModel->addItems(m_model->workModelItems);
  m_workModel->setCurrentIndex(m_model->workModel);
  m_end->setText(m_model->endValue);
  m_title2->setText(m_model->program2Title);
  m_title4->setText(m_model->program4Title);
  m_text2->setPlainText(m_model->program2Text);
  m_text4->setPlainText(m_model->program4Text);
  m_systems->clear();
  m_systems->addItems(m_model->systemItems);
  m_systems->setCurrentIndex(m_model->systemSelected);
  m_systems->setVisible(m_model->systemListShown);
  m_systemLabel->setVisible(m_model->systemListShown);
  // A locked model blocks the end value, both choices and Create. The speed and radius edits, the
  // program texts and Write are not touched here.
  const bool open = !m_model->locked;
  for (QWidget* w : std::initializer_list<QWidget*>{m_end, m_whirl, m_workModel, m_create}) w->setEnabled(open);
}

void CKYR2NCLMCAdjustingCreatPRGDlg::Store() {
  if (!m_model) return;
  CLmcProgramModel::SpeedEdit* edits[3] = {&m_model->upper, &m_model->lower, &m_model->radius};
  for (int i = 0; i < 3; ++i) edits[i]->text = m_edits[i]->text();
  // An empty list reports index -1, which is stored as 0 so that the model does not receive a
  // negative choice.
  m_model->whirl = std::max(0, m_whirl->currentIndex());
  m_model->workModel = std::max(0, m_workModel->currentIndex());
  // Goes through the same model call as the editingFinished handler, so both ways of entering the
  // end value are treated alike.
  m_model->OnSetContent(m_end->text());
  m_model->program2Text = m_text2->toPlainText();
  m_model->program4Text = m_text4->toPlainText();
  // With no systems listed the model keeps its own selection; storing the list's -1 as 0 would
  // overwrite it.
  if (!m_model->systemItems.isEmpty()) m_model->systemSelected = std::max(0, m_systems->currentIndex());
}
