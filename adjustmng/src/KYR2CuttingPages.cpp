/*
 * Holds the cutting adjustment's dialogs as embedded pages: the program dialog, the settings and
 * progress page that contains it, and the all-axes result. The program dialog keeps its state in a
 * model: Store copies the controls into it, the model acts, and Sync writes the result back, with
 * m_syncing stopping the edits from answering their own updates. The progress page shows the
 * program dialog first, hides it for the run and then follows the progress reports. The result
 * page lets its model fill the grid and check list. Callers set the settings and node pointers
 * before they ask a page to show itself.
 */
#include "KYR2CuttingPages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolTip>

#include "GridCtrl.h"
#include "TextValueUtils.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

// Number 0 stands for no text and gives an empty string without a resource lookup.
QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

QLabel* NewLabel(QWidget* parent, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setGeometry(place);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const QRect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(place);
  return edit;
}

// The program text as the edit shows it and as the NC gets it (CR LF).
QString ToEdit(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString FromEdit(const QString& text) {
  // Reducing to LF first keeps an existing CR LF from becoming CR CR LF, so text in either form
  // ends up with one CR LF per line.
  QString out = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

// ---- the program dialog ----

CKYR2CuttingAjustingCreateDlg::CKYR2CuttingAjustingCreateDlg(QWidget* parent) : CBaseDialog(16468, parent) {
  // Makes the dialog an ordinary child widget, so that it sits inside the page instead of opening
  // as a window of its own.
  setWindowFlags(Qt::Widget);
  const auto MakeLabel = [this](CBaseDialog*, unsigned int id, const QRect& place) {
    QLabel* label = NewLabel(this, place);
    SetDlgItem(id, label);
    return label;
  };
  const auto MakeEdit = [this](CBaseDialog*, unsigned int id, const QRect& place) {
    QLineEdit* edit = NewEdit(this, place);
    SetDlgItem(id, edit);
    return edit;
  };
  // Left: the labelled values, one row each; right: the program.
  const int rows[] = {13080, 13081, 13082, 13083, 13084, 13085, 13086};
  // Rows are 26 pixels apart, as are the value fields beside them: the last label, i = 6, lies at
  // y = 160 next to m_fourth.
  for (int i = 0; i < 7; ++i) MakeLabel(this, static_cast<unsigned int>(rows[i]), QRect(4, 4 + 26 * i, 172, 22));
  m_feed = MakeEdit(this, 13092, QRect(178, 4, 60, 22));
  m_time = MakeEdit(this, 13093, QRect(178, 30, 60, 22));
  m_acceleration = MakeEdit(this, 13076, QRect(178, 56, 60, 22));
  // Read-only because the model works this value out when the feed or the time constant changes.
  m_acceleration->setReadOnly(true);
  m_second = MakeEdit(this, 13087, QRect(178, 82, 60, 22));
  m_third = MakeEdit(this, 13088, QRect(178, 108, 60, 22));
  m_choice = new QComboBox(this);
  m_choice->setGeometry(178, 134, 60, 22);
  SetDlgItem(13089, m_choice);
  m_fourth = MakeEdit(this, 13091, QRect(178, 160, 60, 22));
  m_selection = new QComboBox(this);
  m_selection->setGeometry(4, 188, 234, 22);
  SetDlgItem(13078, m_selection);
  m_name = MakeEdit(this, 13079, QRect(246, 4, 222, 22));
  m_name->setPlaceholderText(QStringLiteral("O"));
  m_program = new QPlainTextEdit(this);
  m_program->setGeometry(246, 30, 222, 152);
  m_program->setLineWrapMode(QPlainTextEdit::NoWrap);
  SetDlgItem(13090, m_program);
  auto* create = new QPushButton(QStringLiteral("Make"), this);
  create->setGeometry(246, 188, 108, 24);
  // Dialog buttons are auto-default in Qt; switching that off keeps Enter in an edit from pressing
  // them.
  create->setAutoDefault(false);
  SetDlgItem(13077, create);
  auto* write = new QPushButton(QStringLiteral("Write"), this);
  write->setGeometry(360, 188, 108, 24);
  write->setAutoDefault(false);
  SetDlgItem(13094, write);
  connect(create, &QPushButton::clicked, this, [this] { OnBnClickedCreatePrg(); });
  connect(write, &QPushButton::clicked, this, [this] { OnBnClickedWritePrg(); });
  for (QLineEdit* edit : {m_feed, m_time}) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      // Sync sets these edits too. Without this test its setText would start another Store while
      // the controls are only half updated, and old values would overwrite new ones in the model.
      if (m_syncing) return;
      Store();
      m_model.UpdateAcceleration();
      Sync();
    });
  }
}

// Lets the model prepare its item lists before the combo boxes are filled from them; Sync then
// selects the entries and fills the rest.
bool CKYR2CuttingAjustingCreateDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_model.OnInitDialog();
  m_syncing = true;
  m_choice->clear();
  m_choice->addItems(m_model.choiceItems);
  m_selection->clear();
  m_selection->addItems(m_model.selectionItems);
  m_syncing = false;
  Sync();
  return true;
}

// Has to run before each model action, because most controls are not connected to the model and
// what was typed exists only in the widgets until now.
void CKYR2CuttingAjustingCreateDlg::Store() {
  m_model.feed = m_feed->text();
  m_model.timeConstant = m_time->text();
  m_model.acceleration = m_acceleration->text();
  m_model.second = m_second->text();
  m_model.third = m_third->text();
  m_model.fourth = m_fourth->text();
  m_model.choiceText = m_choice->currentText();
  m_model.selectionText = m_selection->currentText();
  m_model.programName = m_name->text();
  m_model.programText = FromEdit(m_program->toPlainText());
}

// Writes the whole model state to the controls. The flag is set for the entire pass, since setting
// the feed or time edit raises textChanged.
void CKYR2CuttingAjustingCreateDlg::Sync() {
  m_syncing = true;
  const auto set = [](QLineEdit* edit, const QString& text) {
    // setText moves the cursor to the end, so an unchanged edit is left alone; otherwise typing in
    // the middle of the feed value would throw the cursor to the end at each key.
    if (edit->text() != text) edit->setText(text);
  };
  set(m_feed, m_model.feed);
  set(m_time, m_model.timeConstant);
  set(m_acceleration, m_model.acceleration);
  set(m_second, m_model.second);
  set(m_third, m_model.third);
  set(m_fourth, m_model.fourth);
  set(m_name, m_model.programName);
  // An unknown choice text gives indexOf -1, which the max turns into the first entry. The
  // selection below instead keeps its current entry when its text is unknown.
  m_choice->setCurrentIndex(static_cast<int>(std::max<qsizetype>(0, m_model.choiceItems.indexOf(m_model.choiceText))));
  const auto selection = m_model.selectionItems.indexOf(m_model.selectionText);
  if (selection >= 0) m_selection->setCurrentIndex(static_cast<int>(selection));
  // Compares in the CR LF form the model uses, so a mere difference in line ends does not reset
  // the text and its cursor.
  if (FromEdit(m_program->toPlainText()) != m_model.programText) m_program->setPlainText(ToEdit(m_model.programText));
  // Pairs a control id with a string number. Ids that do not belong to a label are skipped, and
  // string number 0 empties the label.
  for (const auto& [control, text] : m_model.labels) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(static_cast<unsigned int>(control)))) label->setText(Text(text));
  }
  // These two labels and two edits are the only controls whose visibility follows the model's
  // hidden set.
  for (const unsigned int control : {13083u, 13084u, 13087u, 13088u}) {
    if (QWidget* widget = GetDlgItem(control)) widget->setVisible(!m_model.hidden.contains(static_cast<int>(control)));
  }
  m_feed->setReadOnly(m_model.feedReadOnly);
  m_syncing = false;
  update();
}

// An empty choice list is taken as the sign that OnInitDialog has not run yet, so the lists are
// filled on first use, before the model picks its values from them.
void CKYR2CuttingAjustingCreateDlg::InitSettings(int mode, int axisIndex) {
  if (m_model.choiceItems.isEmpty()) OnInitDialog();
  m_model.InitSettings(mode, axisIndex);
  // Mode 1 has no labels of its own on rows 13083 and 13084 otherwise.
  if (mode != 1) {
    // Clearing comes before Sync, so a text that the model does list for these rows is written
    // again afterwards.
    for (const unsigned int control : {13083u, 13084u})
      if (auto* label = qobject_cast<QLabel*>(GetDlgItem(control))) label->clear();
  }
  Sync();
}

// Takes the values from the controls first; the model alone would save what it held at the last
// Store.
void CKYR2CuttingAjustingCreateDlg::SaveG01Settings() {
  Store();
  m_model.SaveG01Settings();
}

// Store, act, Sync: the model sees the current input, and whatever it changes, such as the program
// text, appears in the controls. The write button follows the same order.
void CKYR2CuttingAjustingCreateDlg::OnBnClickedCreatePrg() {
  Store();
  m_model.OnBnClickedCreatePrg();
  Sync();
}

void CKYR2CuttingAjustingCreateDlg::OnBnClickedWritePrg() {
  Store();
  m_model.OnBnClickedWritePrg();
  Sync();
}

// ---- the settings and progress page ----

CKYR2CuttingAdjustingDlg::CKYR2CuttingAdjustingDlg(QWidget* parent) : CBaseDialog(16467, parent), m_dlgCreate(this) {
  setWindowFlags(Qt::Widget);
  const auto MakeLabel = [this](CBaseDialog*, unsigned int id, const QRect& place) {
    QLabel* label = NewLabel(this, place);
    SetDlgItem(id, label);
    return label;
  };
  m_title = MakeLabel(this, 13067, QRect(6, 4, 468, 22));
  // The placeholder 13072: where the program dialog sits.
  auto* placeholder = MakeLabel(this, 13072, QRect(4, 28, 472, 216));
  // Only the rectangle is needed: the program dialog is placed on it now and again on each
  // InitAdjustingPage.
  m_placeholder = placeholder->geometry();
  placeholder->hide();
  m_dlgCreate.setGeometry(m_placeholder);
  m_note1 = MakeLabel(this, 13073, QRect(20, 60, 440, 44));
  m_note2 = MakeLabel(this, 13074, QRect(20, 108, 440, 44));
  m_note1->setWordWrap(true);
  m_note2->setWordWrap(true);
  m_note1->hide();
  m_note2->hide();
  m_status = MakeLabel(this, 13068, QRect(20, 226, 440, 20));
  m_axisBar = new QProgressBar(this);
  m_axisBar->setGeometry(20, 248, 440, 16);
  SetDlgItem(13071, m_axisBar);
  m_overallText = MakeLabel(this, 13065, QRect(20, 270, 440, 20));
  m_overallBar = new QProgressBar(this);
  m_overallBar->setGeometry(20, 292, 440, 16);
  SetDlgItem(13070, m_overallBar);
}

// The page keeps the core for its progress view, while the program dialog's model gets both the
// core and the prompter.
void CKYR2CuttingAdjustingDlg::SetCore(ICuttingCore* core, IAdjustPrompter* prompter) {
  m_pCoreIF = core;
  m_dlgCreate.Model().SetPorts(core, prompter);
}

// Returns the page to its state before a run: bars at 0, status and notes gone, program dialog
// shown. The caller must have set m_pG01Setting for this mode.
void CKYR2CuttingAdjustingDlg::InitAdjustingPage(int mode, const QString& axisName, int axisIndex) {
  for (QProgressBar* bar : {m_axisBar, m_overallBar}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  m_nAxisIndex = axisIndex;
  m_title->setText(FillFields(Text(16852), {axisName}));
  m_status->clear();
  m_overallText->clear();
  m_note1->hide();
  m_note2->hide();
  m_dlgCreate.setGeometry(m_placeholder);
  // Precedes InitSettings so that the model sets itself up with this page's settings and not with
  // those of an earlier call.
  m_dlgCreate.Model().m_pG01Setting = m_pG01Setting;
  m_dlgCreate.InitSettings(mode, axisIndex);
  m_dlgCreate.show();
}

// Hides the program dialog so that the notes and bars it covers can be seen. repaint draws at
// once, whereas update would wait for the event loop.
void CKYR2CuttingAdjustingDlg::ShowRunView() {
  m_dlgCreate.hide();
  m_note1->hide();
  m_note2->hide();
  repaint();
}

// Shows one report, which CuttingProgressViewOf has already turned into texts and positions. Notes
// are hidden first and shown again only if this report asks for one; the status text stays when
// the report brings none.
void CKYR2CuttingAdjustingDlg::OnAdjustProgress(const _stAdjustProgressInfo& progress) {
  const CuttingProgressView view = CuttingProgressViewOf(progress, m_pCoreIF);
  m_note1->hide();
  m_note2->hide();
  if (view.stageNoteShown) {
    m_note1->setText(Text(16548));
    m_note1->show();
  }
  m_axisBar->setValue(view.percent);
  if (view.statusShown) m_status->setText(view.ncStatus);
  // A range of 0 to 0 would turn a QProgressBar into a busy indicator, so the maximum is at least
  // 1. With overallMax 3 and overallPos 5 the bar stands at 3.
  m_overallBar->setRange(0, std::max(1, view.overallMax));
  m_overallBar->setValue(std::clamp(view.overallPos, 0, std::max(1, view.overallMax)));
  // Text 16521 is shown as it is; for other values text 16863 is filled with the axis number.
  m_overallText->setText(view.overallText == 16521 ? Text(16521)
                                                   : FillFields(Text(16863), {QString::number(view.axisNumber)}));
}

// ---- the all-axes result ----

CKYR2CuttingAjustingWholeResultConfirmDlg::CKYR2CuttingAjustingWholeResultConfirmDlg(QWidget* parent)
    : CBaseDialog(16469, parent) {
  setWindowFlags(Qt::Widget);
  // The grid at placeholder 13098's rectangle.
  m_grid = new CGridCtrl(this);
  m_grid->setGeometry(6, 6, 468, 178);
  m_grid->m_crGridColour = 0xFFFFFF;
  m_grid->m_bAllowRowResize = 0;
  m_grid->m_bAllowColumnResize = 0;
  m_grid->EnableSelection(false);
  m_grid->m_bEditable = 0;
  SetDlgItem(13098, m_grid);
  m_checkList = new CKYR2CheckListCtrl(this);
  m_checkList->setGeometry(6, 192, 380, 62);
  // The check list reads this dialog's own model, so the binding holds for as long as the page
  // exists.
  m_checkList->Bind(&m_model.checkList);
  SetDlgItem(13097, m_checkList);
  m_apply = new QPushButton(QStringLiteral("Apply"), this);
  m_apply->setGeometry(394, 192, 80, 26);
  m_apply->setAutoDefault(false);
  m_apply->setToolTip(Text(16559));
  SetDlgItem(13096, m_apply);
  connect(m_apply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
  QLabel* note = NewLabel(this, QRect(6, 262, 468, 40));
  SetDlgItem(13095, note);
  note->setWordWrap(true);
  note->setText(Text(16575));
  note->show();
}

// Sets up one header for the model's axis count and repaints the grid. Call it after the model has
// filled the results, as both show methods do.
void CKYR2CuttingAjustingWholeResultConfirmDlg::SyncCheckList() {
  m_checkList->InitCheckHeader(m_model.axisCount);
  m_grid->update();
}

// The model gets both pointers even when there are no settings, but the method then stops and the
// grid keeps its earlier content.
void CKYR2CuttingAjustingWholeResultConfirmDlg::ShowG01Results() {
  m_model.m_pG01Setting = m_pG01Setting;
  m_model.m_pNodeArray = m_pNodeArray;
  if (!m_pG01Setting) return;
  m_model.ShowG01Results(*m_grid);
  SyncCheckList();
}

void CKYR2CuttingAjustingWholeResultConfirmDlg::ShowFixedResults() {
  // Cleared in the model so that pointers from an earlier G01 display do not remain in use for the
  // fixed results.
  m_model.m_pG01Setting = nullptr;
  m_model.m_pNodeArray = nullptr;
  m_model.ShowFixedResults(*m_grid);
  SyncCheckList();
}

// The model works on the grid and its check list directly, so both widgets have to be repainted
// here.
void CKYR2CuttingAjustingWholeResultConfirmDlg::OnBnClickedApply() {
  m_model.OnBnClickedApply(*m_grid);
  m_checkList->update();
  m_grid->update();
}
