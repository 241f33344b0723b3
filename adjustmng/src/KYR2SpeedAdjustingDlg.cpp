/*
 * Shows the progress of an adjusting run, fed by messages that arrive through a receiver
 * registered for the page's window id. InitAdjustingPage puts up the list of stages before the
 * start, and ShowRunView clears it away for the run. Progress records then drive the stage text,
 * the NC status and the two bars, while pass counts drive a separate label. An optional observer
 * is told of both kinds of message. The settings button hands the current record, system and axis
 * to a modal dialog.
 */
#include "KYR2SpeedAdjustingDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }
// The placeholder is replaced as plain text, not by printf formatting, so a text without "%s"
// comes back unchanged. The overload below does the same for "%d" and an integer.
QString Filled(int number, const QString& value) { return Text(number).replace(QStringLiteral("%s"), value); }
QString Filled(int number, int value) { return Text(number).replace(QStringLiteral("%d"), QString::number(value)); }

// The stages of a run as the page lists them before the start.
const char* const kStageSteps[5] = {"1. The excitation is armed on the axis",
                                    "2. The cycle start is awaited",
                                    "3. The frequency response is measured",
                                    "4. The gain and the notch filters are evaluated",
                                    "5. The adjusted parameters are written"};

}  // namespace

CKYR2SpeedAdjustingDlg::CKYR2SpeedAdjustingDlg(QWidget* parent) : CBaseDialog(16481, parent) {
  setWindowFlags(Qt::Widget);
  auto* title = new QLabel(this);
  title->setGeometry(10, 8, 460, 22);
  title->setTextFormat(Qt::PlainText);
  SetDlgItem(13459, title);
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(QString::fromLatin1(kStageSteps[i]), this);
    label->setGeometry(20, 40 + 26 * i, 440, 22);
    label->setTextFormat(Qt::PlainText);
    // The five stage labels take the consecutive ids 16302 to 16306.
    SetDlgItem(static_cast<unsigned int>(16302 + i), label);
    m_stageLabels[i] = label;
  }
  m_btnSettings = new QPushButton(QStringLiteral("Settings..."), this);
  m_btnSettings->setGeometry(370, 180, 100, 26);
  m_btnSettings->setAutoDefault(false);
  SetDlgItem(13455, m_btnSettings);
  connect(m_btnSettings, &QPushButton::clicked, this, [this] { OnBnClickedSettings(); });
  auto* status = new QLabel(this);
  status->setGeometry(20, 214, 440, 22);
  status->setTextFormat(Qt::PlainText);
  SetDlgItem(16285, status);
  auto* pass = new QLabel(this);
  pass->setGeometry(20, 238, 200, 20);
  pass->setTextFormat(Qt::PlainText);
  SetDlgItem(13452, pass);
  m_ctrlProgress = new QProgressBar(this);
  m_ctrlProgress->setGeometry(20, 258, 440, 18);
  m_ctrlProgress->setTextVisible(false);
  SetDlgItem(13454, m_ctrlProgress);
  auto* counter = new QLabel(this);
  counter->setGeometry(20, 278, 440, 20);
  counter->setTextFormat(Qt::PlainText);
  SetDlgItem(13460, counter);
  m_ctrlAxisProgress = new QProgressBar(this);
  m_ctrlAxisProgress->setGeometry(20, 298, 440, 18);
  m_ctrlAxisProgress->setTextVisible(false);
  SetDlgItem(13453, m_ctrlAxisProgress);
  // The worker's progress messages.
  m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    // The record travels as a pointer in lParam, while a pass count is the plain number in wParam.
    // Other message numbers return 0 as not handled.
    if (m.number == WM_ADJUST_PROGRESS) return OnAdjustProgress(reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam));
    if (m.number == WM_ADJUST_PASS_COUNT) return OnAdjustPassCount(static_cast<int>(m.wParam));
    return 0;
  });
}

CKYR2SpeedAdjustingDlg::~CKYR2SpeedAdjustingDlg() {
  // The receiver captures this page, so it must be gone before the page is. A failed registration
  // has nothing to remove.
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
}

// Brings the page back to its state before a run, also after an earlier run has hidden the stage
// list and changed the first label.
void CKYR2SpeedAdjustingDlg::InitAdjustingPage(const QString& axisLabel) {
  ShowAxisTitle(axisLabel);
  for (QLabel* label : m_stageLabels) label->show();
  // Stage 0 is the one label ShowStageText overwrites, so it alone needs its listed text back.
  m_stageLabels[0]->setText(QString::fromLatin1(kStageSteps[0]));
  m_btnSettings->show();
  for (QProgressBar* bar : {m_ctrlProgress, m_ctrlAxisProgress}) {
    // The range is restored as well as the value, because ShowAxisCount changes the maximum of the
    // axis bar.
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  static_cast<QLabel*>(GetDlgItem(13452))->setText(Text(16861));
}

void CKYR2SpeedAdjustingDlg::ShowAxisTitle(const QString& axisLabel) {
  static_cast<QLabel*>(GetDlgItem(13459))->setText(Filled(16852, axisLabel));
  // Status and counter belong to the previous axis and stay blank until the next progress record
  // fills them.
  static_cast<QLabel*>(GetDlgItem(16285))->clear();
  static_cast<QLabel*>(GetDlgItem(13460))->clear();
}

// Hides all five stage labels; the first one returns with the next progress record, as the line
// for the running stage.
void CKYR2SpeedAdjustingDlg::ShowRunView() {
  for (QLabel* label : m_stageLabels) label->hide();
  m_btnSettings->hide();
}

void CKYR2SpeedAdjustingDlg::ShowStageText(const _stAdjustProgressInfo& progress) {
  const VgnProgressView view = VgnProgressViewOf(progress, nullptr);
  m_stageLabels[0]->show();
  m_stageLabels[0]->setText(Text(view.stageText));
}

void CKYR2SpeedAdjustingDlg::ShowNCStatus(const _stAdjustProgressInfo& progress) {
  const VgnProgressView view = VgnProgressViewOf(progress, m_pCoreIF);
  m_ctrlProgress->setValue(view.percent);
  // Without a core the status line keeps its last text, while the bar above still moves.
  if (m_pCoreIF) static_cast<QLabel*>(GetDlgItem(16285))->setText(view.ncStatus);
}

void CKYR2SpeedAdjustingDlg::ShowAxisCount(const _stAdjustProgressInfo& progress) {
  const VgnProgressView view = VgnProgressViewOf(progress, nullptr);
  // The range goes first because a progress bar ignores a value outside its range. With an old
  // maximum of 2, position 3 of 5 would be dropped if it were set before the range.
  m_ctrlAxisProgress->setRange(0, view.axisBarMax);
  auto* counter = static_cast<QLabel*>(GetDlgItem(13460));
  m_ctrlAxisProgress->setValue(view.axisBarPos);
  // Text 16863 is the one treated as having a place for the axis number; other texts are shown as
  // they are.
  counter->setText(view.axisText == 16863 ? Filled(16863, view.axisNumber) : Text(view.axisText));
}

std::intptr_t CKYR2SpeedAdjustingDlg::OnAdjustProgress(const _stAdjustProgressInfo* progress) {
  if (!progress) return 0;
  // The record belongs to the worker: read during the call only.
  m_progress = *progress;
  ShowStageText(m_progress);
  ShowNCStatus(m_progress);
  ShowAxisCount(m_progress);
  // The observer gets the page's own copy, which the next record overwrites. A pass count of -1
  // marks this as a progress call; OnAdjustPassCount passes a null record instead.
  if (m_observer) m_observer(&m_progress, -1);
  return 1;
}

std::intptr_t CKYR2SpeedAdjustingDlg::OnAdjustPassCount(int passes) {
  // Called before the text is looked up, so the observer also hears of counts for which the label
  // stays unchanged.
  if (m_observer) m_observer(nullptr, passes);
  const auto text = VgnPassText(passes);
  if (!text) return 1;
  auto* label = static_cast<QLabel*>(GetDlgItem(13452));
  label->setText(text->first == 16860 ? Filled(16860, text->second) : Text(text->first));
  return 1;
}

void CKYR2SpeedAdjustingDlg::OnBnClickedSettings() {
  // These are handed over at each click, since the dialog finds the axis record from them both
  // when it fills its pages and when OK applies the choice. The settings are passed as a pointer,
  // so both work on the same record.
  m_dlgSettings.m_pVGNSettings = m_pVGNSettings;
  m_dlgSettings.m_nSystemNo = m_nSystemNo;
  m_dlgSettings.m_nAxisNo = m_nAxisNo;
  m_dlgSettings.SetCore(m_pCoreIF);
  m_dlgSettings.DoModal();
}
