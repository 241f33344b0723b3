/*
 * Runs a measurement on a worker thread while a modal dialog shows its progress. The worker does
 * not touch the controls: it posts messages to the dialog's receiver, which updates them on the
 * GUI thread. Errors and main-window boxes are sent with a wait object, queued and shown one at a
 * time, and the worker blocks until its box has closed. The worker's end message closes the
 * dialog, after any boxes still open or queued. DoModal then joins the worker and takes over its
 * data-read result.
 */
#include "KYR2ViewLogicMeasureSamplingDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <deque>
#include <future>
#include <thread>

#include "AdjustPorts.h"
#include "KYR2ViewLogicAdjustWizardMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "MeasureRunPorts.h"
#include "MeasureSamplingRun.h"
#include "lang/language_resource.h"
#include "platform/clock.h"
#include "platform/message_router.h"

using adjustmng::CMeasureSamplingRun;

namespace {

// Only the pointer is kept, and the ports are copied when a dialog is constructed, so the object
// must live as long as dialogs may be created from it. Null switches the defaults off.
const MeasureSamplingPorts* g_defaultPorts = nullptr;

// The dialog's own messages from its worker (besides 0x4D4, 0x4FC, 0x514):
// start and stop the final read's timer, show a main-window box in turn.
constexpr std::uint32_t kMsgStartReadTimer = 0x7A11;
constexpr std::uint32_t kMsgKillReadTimer = 0x7A12;
constexpr std::uint32_t kMsgMainBox = 0x7A13;

constexpr unsigned int kStart = 13364;
constexpr unsigned int kStop = 13361;
constexpr unsigned int kCancel = 2;

// A box the worker waits for: released when the box closed, or when the
// dialog goes without showing it.
struct BoxWait {
  std::promise<void> closed;
  bool released = false;
  void Release() {
    // A promise accepts a value only once; a second set_value would throw.
    if (released) return;
    // Set before the promise is fulfilled: the waiting thread may return at once and destroy this
    // object, which lives on its stack.
    released = true;
    closed.set_value();
  }
};

// Lives on the worker's stack. The handler copies text and style into the queued box and keeps
// only the wait pointer, which stays valid because the worker waits for the release.
struct MainBoxRequest {
  QString text;
  unsigned int style = 0;
  BoxWait* wait = nullptr;
};

// Sends `number` to the dialog and waits, without holding anything, until
// the dialog has shown and closed the box it queued.
void SendAndWait(platform::WindowId dialog, std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam,
                 BoxWait& wait) {
  std::future<void> closed = wait.closed.get_future();
  // A reply of 0 means no box was queued, so nobody would release the wait and it must be skipped.
  // If another box is open, the handler replies 1 at once and the wait lasts until this box has
  // had its turn.
  if (platform::Send(dialog, number, wParam, lParam) != 0) closed.wait();
}

}  // namespace

// Stands between the run and the dialog in three roles: it turns the worker's events into
// messages, passes shell questions on to the real shell, and serves as the default prompter. It
// also owns the worker thread and the box queue.
struct CKYR2ViewLogicMeasureSamplingDlg::Impl : adjustmng::IMeasureRunEvents, IMeasureRunShell, IAdjustPrompter {
  explicit Impl(CKYR2ViewLogicMeasureSamplingDlg& dialog) : dlg(dialog) {}

  // IMeasureRunEvents, on the worker.
  bool WindowAlive() override { return platform::IsReceiverRegistered(dlg.GetWindowId()); }
  void PostProgress() override { platform::Post(dlg.GetWindowId(), adjustmng::WM_ADJUST_PROGRESS); }
  void SendError(std::uint32_t code) override {
    // The wait object travels in wParam and the error code in lParam.
    BoxWait wait;
    SendAndWait(dlg.GetWindowId(), adjustmng::WM_ADJUST_ERROR, reinterpret_cast<std::uintptr_t>(&wait),
                static_cast<std::intptr_t>(code), wait);
  }
  void PostThreadEnd() override { platform::Post(dlg.GetWindowId(), adjustmng::WM_ADJUST_THREAD_END); }
  void StartReadTimer() override { platform::Post(dlg.GetWindowId(), kMsgStartReadTimer); }
  void KillReadTimer() override { platform::Post(dlg.GetWindowId(), kMsgKillReadTimer); }

  // IMeasureRunShell, on the worker: the main window's answers, its box in
  // turn with the dialog's own.
  bool HasMainWindow() override { return shell->HasMainWindow(); }
  int GetSystemCount() override { return shell->GetSystemCount(); }
  std::optional<int> GetSystemMask() override { return shell->GetSystemMask(); }
  // Unlike the shell questions above, which are answered directly on the worker, the box goes
  // through the dialog's queue, and the call returns once it is closed or dropped.
  void MessageBox(const QString& text, unsigned int style) override {
    BoxWait wait;
    MainBoxRequest request{text, style, &wait};
    SendAndWait(dlg.GetWindowId(), kMsgMainBox, reinterpret_cast<std::uintptr_t>(&request), 0, wait);
  }

  // IAdjustPrompter: the default boxes of the dialog.
  int Ask(int stringNumber, unsigned int style) override {
    return ShowAdjustBox(&dlg, QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(stringNumber))),
                         style);
  }
  int ShowText(const QString& text, unsigned int style) override { return ShowAdjustBox(&dlg, text, style); }

  // GUI thread: boxes one at a time, in the order they came.
  struct Box {
    std::function<void()> show;
    BoxWait* wait = nullptr;
  };
  void Queue(Box box) {
    boxes.push_back(std::move(box));
    Pump();
  }
  void Pump() {
    // An open box runs its own event loop, in which further messages can arrive and call Queue.
    // With box A open, box B is only appended and this inner call returns; when A closes, the
    // outer loop finds B and shows it.
    if (pumping) return;
    pumping = true;
    while (!boxes.empty()) {
      // Taken out of the queue before it is shown, because the queue can grow or be cleared while
      // the box is open.
      Box box = std::move(boxes.front());
      boxes.pop_front();
      box.show();
      if (box.wait) box.wait->Release();
    }
    // Cleared before OnThreadEnd is called, otherwise BoxesBusy would still be true and the end
    // would be put off again.
    pumping = false;
    if (endPending) {
      endPending = false;
      dlg.OnThreadEnd();
    }
  }
  // The queue alone is not enough: the box on screen has already left it, and only pumping tells
  // of it.
  bool BoxesBusy() const { return pumping || !boxes.empty(); }
  // The dialog goes: nobody waits for a box that will not show.
  void ReleaseAll() {
    for (Box& box : boxes)
      if (box.wait) box.wait->Release();
    boxes.clear();
  }

  // DoModal and the destructor both call this; once joined, the thread is no longer joinable and
  // the second call does nothing.
  void Join() {
    if (worker.joinable()) worker.join();
  }

  CKYR2ViewLogicMeasureSamplingDlg& dlg;
  MeasureSamplingPorts ports;
  std::unique_ptr<CoreIFMeasureRunCore> ownCore;
  MainFrameMeasureRunShell mainShell;
  // Must point to a real shell, not to this Impl, whose own shell methods forward to it and would
  // call themselves without end.
  IMeasureRunShell* shell = &mainShell;
  IAdjustPrompter* prompter = this;
  std::deque<Box> boxes;
  bool pumping = false;
  bool endPending = false;
  // Remembers whether this dialog's registration succeeded, so that the destructor does not remove
  // one it does not hold.
  bool routed = false;
  std::thread worker;
};

CKYR2ViewLogicMeasureSamplingDlg::CKYR2ViewLogicMeasureSamplingDlg(int measureKind, QWidget* parent)
    : CBaseDialog(16475, parent),
      m_nMeasureKind(measureKind),
      m_run(std::make_unique<CMeasureSamplingRun>(measureKind)),
      m_impl(std::make_unique<Impl>(*this)) {
  // A copy, which a later SetPorts replaces as a whole.
  if (g_defaultPorts) m_impl->ports = *g_defaultPorts;
  if (auto* start = qobject_cast<QPushButton*>(GetDlgItem(kStart)))
    connect(start, &QPushButton::clicked, this, [this] { OnBnClickedStart(); });
  if (auto* stop = qobject_cast<QPushButton*>(GetDlgItem(kStop)))
    connect(stop, &QPushButton::clicked, this, [this] { OnBnClickedStop(); });
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(kCancel)))
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  // The handler returns 1 for a message it has taken and 0 otherwise; SendAndWait relies on this
  // to know whether a box will come.
  m_impl->routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    switch (m.number) {
      case adjustmng::WM_ADJUST_PROGRESS: OnUpdateProgress(); return 1;
      case adjustmng::WM_ADJUST_THREAD_END: OnThreadEnd(); return 1;
      case kMsgStartReadTimer: SetTimer(adjustmng::kReadTimerId, adjustmng::kReadTimerMs); return 1;
      case kMsgKillReadTimer: KillTimer(adjustmng::kReadTimerId); return 1;
      case adjustmng::WM_ADJUST_ERROR: {
        const auto code = static_cast<std::uint32_t>(m.lParam);
        m_impl->Queue({[this, code] { OnMeasureError(code); }, reinterpret_cast<BoxWait*>(m.wParam)});
        return 1;
      }
      case kMsgMainBox: {
        const auto* request = reinterpret_cast<const MainBoxRequest*>(m.wParam);
        if (!request) return 0;
        IMeasureRunShell* shell = m_impl->shell;
        // Text and style are captured by value, so the queued box does not depend on the request
        // once it is shown.
        m_impl->Queue({[shell, text = request->text, style = request->style] { shell->MessageBox(text, style); },
                       request->wait});
        return 1;
      }
      default: return 0;
    }
  });
}

CKYR2ViewLogicMeasureSamplingDlg::~CKYR2ViewLogicMeasureSamplingDlg() {
  // The worker ends on its own: release what it may wait for, then join it
  // before the function file is closed.
  if (m_impl->routed) platform::UnregisterReceiver(GetWindowId());
  // Comes after UnregisterReceiver, which makes WindowAlive false for the worker, and before Join,
  // which could not return while the worker waits for a queued box.
  m_impl->ReleaseAll();
  m_impl->Join();
  m_run->FinishAdjust();
}

void CKYR2ViewLogicMeasureSamplingDlg::SetPorts(const MeasureSamplingPorts& ports) { m_impl->ports = ports; }
void CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(const MeasureSamplingPorts* ports) { g_defaultPorts = ports; }

// The return value is IDOK however the run went; callers learn from m_bDataRead whether data was
// read. That flag is fetched after Join, when the worker can no longer change it.
int CKYR2ViewLogicMeasureSamplingDlg::DoModal() {
  CBaseDialog::DoModal();
  m_impl->Join();
  m_bDataRead = m_run->DataRead();
  return IDOK;
}

bool CKYR2ViewLogicMeasureSamplingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  setWindowTitle(m_strTitle);
  Impl& impl = *m_impl;
  IMeasureRunCore* core = impl.ports.core;
  // The controller's core is wrapped only when the caller gave none, so a supplied core keeps the
  // controller out of it.
  if (!core) {
    impl.ownCore = std::make_unique<CoreIFMeasureRunCore>(CKYR2ViewLogicControlMng::GetInstance());
    core = impl.ownCore.get();
  }
  if (impl.ports.shell) impl.shell = impl.ports.shell;
  if (impl.ports.prompter) impl.prompter = impl.ports.prompter;
  m_run->SetInputs({m_pMeasureData, m_pFRSInfo, m_nDrivenAxisNo, m_bWatchParams, m_bResampling, m_bShakeLevelChanged,
                    m_bUseNCProgram});
  // Impl is passed twice, as receiver of the events and as shell, so the run's boxes go through
  // the queue even with a shell from the caller.
  m_run->SetPorts(core, &impl, &impl, impl.ports.clock);

  const adjustmng::MeasureStaticTexts texts = m_run->StaticTexts();
  // An optional without a value leaves the label's present text alone.
  const auto setText = [this](unsigned int id, const std::optional<QString>& text) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)); label && text) label->setText(*text);
  };
  if (!m_strAdjustText.isEmpty()) setText(13365, m_strAdjustText);
  setText(13366, texts.condition);
  setText(13363, texts.status);
  if (QWidget* mode = GetDlgItem(13367); mode && texts.modeShown) {
    mode->setVisible(*texts.modeShown);
    if (auto* label = qobject_cast<QLabel*>(mode)) label->setText(texts.modeText);
  }
  // Start and Stop appear disabled; progress updates enable them when the run says so.
  for (unsigned int id : {kStart, kStop}) {
    if (QWidget* button = GetDlgItem(id); button && texts.startStopShown) {
      button->setVisible(true);
      button->setEnabled(false);
    }
  }
  if (QWidget* cancel = GetDlgItem(kCancel); cancel && texts.cancelHidden) {
    cancel->setVisible(false);
    cancel->setEnabled(false);
  }
  // Started after inputs, ports and controls are set, because from here on the run is used by two
  // threads.
  impl.worker = std::thread([this] { m_run->RunWorker(); });
  if (impl.ports.shown) impl.ports.shown(*this);
  return true;
}

void CKYR2ViewLogicMeasureSamplingDlg::OnUpdateProgress() {
  if (!m_run->HasCore()) return;
  const adjustmng::MeasureProgressView view = m_run->OnUpdateProgress();
  // An unset optional means no change, so a button keeps its state between updates.
  const auto enable = [this](unsigned int id, const std::optional<bool>& on) {
    if (QWidget* item = GetDlgItem(id); item && on) item->setEnabled(*on);
  };
  enable(kCancel, view.cancelEnabled);
  enable(kStart, view.startEnabled);
  enable(kStop, view.stopEnabled);
  // The bar gets the percentage limited to 0 to 100, so 130 shows as 100 and -5 as 0. The progress
  // hook below receives the unlimited number.
  if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItem(13362))) bar->setValue(qBound(0, view.percent, 100));
  if (auto* status = qobject_cast<QLabel*>(GetDlgItem(13363))) status->setText(view.status);
  if (QWidget* condition = GetDlgItem(13366); condition && view.hideCondition && condition->isVisible())
    condition->hide();
  if (m_impl->ports.progress) m_impl->ports.progress(view.percent, m_run->Stage());
}

void CKYR2ViewLogicMeasureSamplingDlg::OnBnClickedStart() {
  // Disabled at once, so a second click cannot start again before a progress update enables the
  // button.
  if (QWidget* start = GetDlgItem(kStart)) start->setEnabled(false);
  m_run->OnBnClickedStart();
}

void CKYR2ViewLogicMeasureSamplingDlg::OnBnClickedStop() { m_run->OnBnClickedStop(); }

void CKYR2ViewLogicMeasureSamplingDlg::OnMeasureError(std::uint32_t code) {
  QString text;
  std::uint32_t style = 0;
  // The run decides whether the code needs a box. If it does not, the queued entry simply ends and
  // the waiting worker is released all the same.
  if (m_run->OnMeasureError(code, text, style)) m_impl->prompter->ShowText(text, style);
}

void CKYR2ViewLogicMeasureSamplingDlg::OnThreadEnd() {
  // A box still open or queued ends first; the dialog closes after it.
  if (m_impl->BoxesBusy()) {
    m_impl->endPending = true;
    return;
  }
  // Ends the modal loop, and with it the base DoModal, after which the worker is joined.
  CBaseDialog::OnOK();
}

void CKYR2ViewLogicMeasureSamplingDlg::OnTimer(int nIDEvent) {
  m_run->OnTimer();
  CBaseDialog::OnTimer(nIDEvent);
}

// Does not close the dialog: the run is told, and the worker's end closes it later. A result other
// than 0 is the string number of a notice to show.
void CKYR2ViewLogicMeasureSamplingDlg::OnCancel() {
  const int notice = m_run->OnCancel();
  if (notice == 0) return;
  IAdjustPrompter* prompter = m_impl->prompter;
  // Queued like the worker's boxes so that two are not open together. The wait is null because no
  // thread waits for this one.
  m_impl->Queue({[prompter, notice] { prompter->Ask(notice, adjustmng::kMbIconInformation); }, nullptr});
}

bool CKYR2ViewLogicMeasureSamplingDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  // Escape is swallowed here, so it neither closes the dialog nor reaches OnCancel through the
  // base class.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
  return CBaseDialog::PreTranslateMessage(target, event);
}

void CKYR2ViewLogicMeasureSamplingDlg::closeEvent(QCloseEvent* event) {
  // The window's Close is greyed: only the worker's end closes the dialog.
  event->ignore();
}
