/*
 * Edits the settings of an adjusting run in a modal dialog with four tabbed pages: observer, shake
 * level, precision and VGN1 values. OnInitDialog copies the record's values into the pages'
 * members, then has each page show them, and finally displays the selected page. OK gathers the
 * choices from the pages and gives them to ApplyVgnSettings, whose outcome decides whether the
 * dialog closes or shows a message and stays open. The pages are members of the dialog and are
 * attached to its widget tree for as long as it lives.
 */
#include "KYR2SpeedAdjustingSettingsDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include "lang/language_resource.h"
#include "platform/numbers.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr QRect kTabRect(10, 10, 460, 240);
constexpr int kTabBarHeight = 24;

// The leading number of a record's text, as the C library reads it.
int LeadingInt(const QString& text) { return platform::MsvcAtoi(text.toLatin1().constData()); }

// Makes an empty, wrapping text block; the pages fill it in their OnInitDialog. The parent widget
// owns the label.
QLabel* AddText(QWidget* parent, int y) {
  auto* label = new QLabel(parent);
  label->setGeometry(16, y, 420, 60);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// Common base of the four tab pages: a plain child widget, not a window of its own, with a white
// background.
CKYR2SpeedAdjustingSettingsPage::CKYR2SpeedAdjustingSettingsPage(unsigned int templateId, QWidget* parent)
    : CBaseDialog(templateId, parent) {
  setWindowFlags(Qt::Widget);
  // White pages on the tab control.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

// Radio buttons made here share the page as parent, so Qt makes them exclude one another without a
// button group. The id is what the pages and Control later use to find the button.
QRadioButton* CKYR2SpeedAdjustingSettingsPage::AddRadio(unsigned int id, const QString& text, int y) {
  auto* radio = new QRadioButton(text, this);
  radio->setGeometry(16, y, 340, 22);
  SetDlgItem(id, radio);
  return radio;
}

CKYR2SpeedAdjustingSettingsObserverDlg::CKYR2SpeedAdjustingSettingsObserverDlg(QWidget* parent)
    : CKYR2SpeedAdjustingSettingsPage(16482, parent) {
  AddRadio(16308, QStringLiteral("Use the observer"), 14);
  AddRadio(16307, QStringLiteral("Do not use the observer"), 40);
  SetDlgItem(16309, AddText(this, 76));
}

bool CKYR2SpeedAdjustingSettingsObserverDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // The value 1 alone selects the observer; other values fall to "Do not use".
  static_cast<QRadioButton*>(GetDlgItem(m_nObserver == 1 ? 16308 : 16307))->setChecked(true);
  static_cast<QLabel*>(GetDlgItem(16309))->setText(Text(16874));
  return true;
}

CKYR2SpeedAdjustingSettingsShakeDlg::CKYR2SpeedAdjustingSettingsShakeDlg(QWidget* parent)
    : CKYR2SpeedAdjustingSettingsPage(16484, parent) {
  // OK reads the level from m_nShakeLevel and not from the buttons, so a click has to reach that
  // member through these handlers. The clicked signal is not emitted by setChecked, so filling the
  // page does not run them.
  connect(AddRadio(16312, QStringLiteral("Level 0 (weak)"), 14), &QRadioButton::clicked, this,
          [this] { OnBnClickedShakeLevel0(); });
  connect(AddRadio(16310, QStringLiteral("Level 1"), 40), &QRadioButton::clicked, this,
          [this] { OnBnClickedShakeLevel1(); });
  connect(AddRadio(16311, QStringLiteral("Level 2 (strong)"), 66), &QRadioButton::clicked, this,
          [this] { OnBnClickedShakeLevel2(); });
  SetDlgItem(16313, AddText(this, 100));
}

bool CKYR2SpeedAdjustingSettingsShakeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Indexed by level, and the ids do not run in that order: level 0 is 16312, level 1 is 16310 and
  // level 2 is 16311.
  const unsigned int ids[3] = {16312, 16310, 16311};
  for (int level = 0; level < 3; ++level) {
    auto* radio = static_cast<QRadioButton*>(GetDlgItem(ids[level]));
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusion is lifted while
    // the state is set. When the level goes from 2 to 0, button 2 can then be cleared in its own
    // turn, and a level outside 0 to 2 leaves all three clear.
    radio->setAutoExclusive(false);
    radio->setChecked(level == m_nShakeLevel);
    radio->setAutoExclusive(true);
  }
  static_cast<QLabel*>(GetDlgItem(16313))->setText(Text(16875));
  return true;
}

CKYR2SpeedAdjustingSettingsPrecisionDlg::CKYR2SpeedAdjustingSettingsPrecisionDlg(QWidget* parent)
    : CKYR2SpeedAdjustingSettingsPage(16483, parent) {
  AddRadio(16314, QStringLiteral("High precision"), 14);
  AddRadio(16315, QStringLiteral("Standard precision"), 40);
}

bool CKYR2SpeedAdjustingSettingsPrecisionDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // 0 means standard precision and any other value high precision.
  static_cast<QRadioButton*>(GetDlgItem(m_nPrecision == 0 ? 16315 : 16314))->setChecked(true);
  return true;
}

CKYR2SpeedAdjustingSettingsVGNDlg::CKYR2SpeedAdjustingSettingsVGNDlg(QWidget* parent)
    : CKYR2SpeedAdjustingSettingsPage(16485, parent) {
  // The edit flag decides the widget type behind the id: a line edit for 16316 and 16318, a plain
  // label for 16317. The casts in the methods below depend on this, so change them together.
  const struct {
    unsigned int id;
    const char* label;
    bool edit;
  } rows[3] = {{16316, "Starting VGN1", true}, {16317, "VGN1 read from the NC", false}, {16318, "VGN1 upper limit", true}};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(rows[i].label), this);
    label->setGeometry(16, 16 + 34 * i, 220, 24);
    QWidget* value = nullptr;
    if (rows[i].edit) {
      auto* edit = new QLineEdit(this);
      edit->setMaxLength(16);
      value = edit;
    } else {
      auto* shown = new QLabel(this);
      shown->setTextFormat(Qt::PlainText);
      value = shown;
    }
    value->setGeometry(240, 16 + 34 * i, 140, 24);
    SetDlgItem(rows[i].id, value);
  }
}

bool CKYR2SpeedAdjustingSettingsVGNDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  ShowLimitValues(m_nStartVGN1, m_nVGN1UpLimit, m_nReadVGN1);
  return true;
}

// The arguments come as start, limit, read, which is not the order of the rows on the page. All
// three are integers, so the compiler will not notice a swap.
void CKYR2SpeedAdjustingSettingsVGNDlg::ShowLimitValues(int startVgn1, int upLimit, int readVgn1) {
  auto* start = static_cast<QLineEdit*>(GetDlgItem(16316));
  auto* limit = static_cast<QLineEdit*>(GetDlgItem(16318));
  auto* read = static_cast<QLabel*>(GetDlgItem(16317));
  if (!start || !limit || !read) return;
  start->setText(QString::number(startVgn1));
  limit->setText(QString::number(upLimit));
  read->setText(QString::number(readVgn1));
}

// The text is returned as typed, without conversion; ApplyVgnSettings receives it in that form and
// decides on it.
QString CKYR2SpeedAdjustingSettingsVGNDlg::StartText() const {
  return static_cast<QLineEdit*>(GetDlgItem(16316))->text();
}
QString CKYR2SpeedAdjustingSettingsVGNDlg::LimitText() const {
  return static_cast<QLineEdit*>(GetDlgItem(16318))->text();
}
// Puts texts back exactly as given, unlike ShowLimitValues, which prints numbers. The value read
// from the NC is left alone.
void CKYR2SpeedAdjustingSettingsVGNDlg::SetTexts(const QString& start, const QString& limit) {
  static_cast<QLineEdit*>(GetDlgItem(16316))->setText(start);
  static_cast<QLineEdit*>(GetDlgItem(16318))->setText(limit);
}

CKYR2SpeedAdjustingSettingsDlg::CKYR2SpeedAdjustingSettingsDlg(QWidget* parent)
    : CBaseDialog(16486, parent), m_dlgObserver(), m_dlgShake(), m_dlgPrecision(), m_dlgVGN() {
  setWindowTitle(Text(16486));
  setFixedSize(kWidth, kHeight);
  m_tabSettings = new QTabBar(this);
  m_tabSettings->setGeometry(kTabRect.left(), kTabRect.top(), kTabRect.width(), kTabBarHeight);
  m_tabSettings->setExpanding(false);
  SetDlgItem(16324, m_tabSettings);
  auto* frame = new QWidget(this);
  // The frame's top is 10 + 23 = 33, the last pixel row of the tab bar, so its border meets the
  // tabs without a gap.
  frame->setGeometry(kTabRect.adjusted(0, kTabBarHeight - 1, 0, 0));
  frame->setObjectName(QStringLiteral("tabFrame"));
  frame->setStyleSheet(QStringLiteral("#tabFrame { border: 1px solid #a0a0a0; }"));
  // Sent to the back so that the frame, which overlaps the bar and surrounds the pages, does not
  // cover them.
  frame->lower();
  connect(m_tabSettings, &QTabBar::currentChanged, this, [this](int) { OnTcnSelchangeTab(); });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(kWidth - 190, kHeight - 38, 85, 26);
  ok->setDefault(true);
  SetDlgItem(1, ok);
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setGeometry(kWidth - 95, kHeight - 38, 85, 26);
  SetDlgItem(2, cancel);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  for (CBaseDialog* page : std::initializer_list<CBaseDialog*>{&m_dlgObserver, &m_dlgShake, &m_dlgPrecision, &m_dlgVGN}) {
    // The pages were built without a parent and become child widgets here. They stay hidden until
    // OnTcnSelchangeTab picks one.
    page->setParent(this, Qt::Widget);
    page->hide();
  }
}

CKYR2SpeedAdjustingSettingsDlg::~CKYR2SpeedAdjustingSettingsDlg() {
  // The pages are members: take them out of the widget tree first.
  for (CBaseDialog* page : std::initializer_list<CBaseDialog*>{&m_dlgObserver, &m_dlgShake, &m_dlgPrecision, &m_dlgVGN})
    page->setParent(nullptr);
}

int CKYR2SpeedAdjustingSettingsDlg::DoModal() {
  // The base DoModal blocks until the dialog closes, so the driver is queued beforehand and runs
  // from the event loop with the dialog as its argument.
  if (m_driver) QTimer::singleShot(0, this, [this] { m_driver(*this); });
  return CBaseDialog::DoModal();
}

void CKYR2SpeedAdjustingSettingsDlg::InitTabs() {
  while (m_tabSettings->count() > 0) m_tabSettings->removeTab(0);
  // Adding the first tab changes the current index and would run OnTcnSelchangeTab before the
  // pages have their values. OnInitDialog makes that call itself at the end.
  const QSignalBlocker quiet(m_tabSettings);
  // The order must match the pages array in OnTcnSelchangeTab, which is indexed by tab number.
  for (int text : {16876, 16877, 16878, 16879}) m_tabSettings->addTab(Text(text));
  m_tabSettings->setCurrentIndex(0);
}

// The order matters: the page members must be set before the pages' own OnInitDialog, which turns
// them into checked buttons and texts.
bool CKYR2SpeedAdjustingSettingsDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitTabs();
  // The record's values, or the defaults without one (or without the axis).
  m_dlgObserver.m_nObserver = m_pVGNSettings ? m_pVGNSettings->ObserverChoice : 0;
  m_dlgShake.m_nShakeLevel = m_pVGNSettings ? m_pVGNSettings->ShakeLevel : 0;
  m_dlgPrecision.m_nPrecision = 0;
  // Without an axis record the page shows -1 for the value read and for the limit, and 0 for the
  // start.
  m_dlgVGN.m_nReadVGN1 = -1;
  m_dlgVGN.m_nStartVGN1 = 0;
  m_dlgVGN.m_nVGN1UpLimit = -1;
  if (const _stVGNAxisInfo* axis = FindVgnAxis(m_pVGNSettings, m_nSystemNo, m_nAxisNo)) {
    m_dlgPrecision.m_nPrecision = axis->PreciousDegree;
    // The record keeps these values as text, so the leading number is taken: "120 x" would give
    // 120.
    m_dlgVGN.m_nReadVGN1 = LeadingInt(axis->NCCurrentValues[kReadVgn1]);
    m_dlgVGN.m_nStartVGN1 = LeadingInt(axis->NCCurrentValues[kStartVgn1]);
    m_dlgVGN.m_nVGN1UpLimit = LeadingInt(axis->UpLimitOrg);
  }
  for (CBaseDialog* page : std::initializer_list<CBaseDialog*>{&m_dlgObserver, &m_dlgShake, &m_dlgPrecision, &m_dlgVGN})
    page->OnInitDialog();
  OnTcnSelchangeTab();
  return true;
}

// Hides all pages before showing one, so the result does not depend on which page was visible
// before.
void CKYR2SpeedAdjustingSettingsDlg::OnTcnSelchangeTab() {
  CBaseDialog* pages[4] = {&m_dlgObserver, &m_dlgShake, &m_dlgPrecision, &m_dlgVGN};
  for (CBaseDialog* page : pages) page->hide();
  const int index = m_tabSettings->currentIndex();
  // The index is -1 while the bar has no tabs, for example after InitTabs has emptied it; then no
  // page is shown.
  if (index < 0 || index > 3) return;
  // The tab's client area, inset below the tabs.
  const QRect r(kTabRect.left(), kTabRect.top(), kTabRect.width(), kTabRect.height());
  // With the tab rectangle at 10, 10 and 460 by 240, the page gets 15, 35 and 450 by 210. That
  // clears the 24-pixel tab bar and leaves 5 pixels to the frame at the sides and bottom.
  pages[index]->setGeometry(r.left() + 5, r.top() + 25, r.width() - 10, r.height() - 30);
  pages[index]->show();
}

void CKYR2SpeedAdjustingSettingsDlg::SelectTab(int index) { m_tabSettings->setCurrentIndex(index); }

// Looks among the dialog's own controls first and then through the pages in tab order, so the
// first match wins if an id occurs twice. An unknown id gives null.
QWidget* CKYR2SpeedAdjustingSettingsDlg::Control(unsigned int id) const {
  if (QWidget* own = GetDlgItem(id)) return own;
  for (const CBaseDialog* page :
       std::initializer_list<const CBaseDialog*>{&m_dlgObserver, &m_dlgShake, &m_dlgPrecision, &m_dlgVGN}) {
    if (QWidget* item = page->GetDlgItem(id)) return item;
  }
  return nullptr;
}

void CKYR2SpeedAdjustingSettingsDlg::OnBnClickedOk() {
  VgnSettingsChoice choice;
  // One button of the pair is enough, since its partner is the opposite choice; the same holds for
  // precision below.
  choice.observer = static_cast<QRadioButton*>(Control(16308))->isChecked();
  choice.shakeLevel = m_dlgShake.m_nShakeLevel;
  choice.precision = static_cast<QRadioButton*>(Control(16314))->isChecked();
  choice.startText = m_dlgVGN.StartText();
  choice.limitText = m_dlgVGN.LimitText();
  const VgnSettingsOutcome outcome = ApplyVgnSettings(m_pVGNSettings, m_nSystemNo, m_nAxisNo, choice, m_pCoreIF);
  if (!outcome.close) {
    // A prompter, when set, takes the message number in place of the message box, so no nested
    // dialog opens.
    if (m_prompter) {
      m_prompter->Ask(outcome.message, kMbIconInformation);
    } else {
      QMessageBox box(QMessageBox::Information, windowTitle(), Text(outcome.message), QMessageBox::Ok, this);
      box.setTextFormat(Qt::PlainText);
      box.exec();
    }
    // The record's texts stand: the page shows them again.
    if (const _stVGNAxisInfo* axis = FindVgnAxis(m_pVGNSettings, m_nSystemNo, m_nAxisNo))
      m_dlgVGN.SetTexts(axis->NCCurrentValues[kStartVgn1], axis->UpLimitOrg);
    // The dialog stays open. Just the two VGN1 texts were reset; the choices on the other pages
    // remain as the operator left them.
    return;
  }
  m_dlgObserver.m_nObserver = choice.observer ? 1 : 0;
  CBaseDialog::OnOK();
}
