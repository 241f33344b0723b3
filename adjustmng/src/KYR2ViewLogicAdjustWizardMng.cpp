/*
 * Runs the adjust wizard: it wraps the core and the data manager in ports, hands these to the
 * model, and shows the init notice and the wizard dialog modally. Work on other threads goes
 * through the launcher, which the destructor joins. A box asked for through the routed prompter
 * travels as a message to a receiver window, whose handler shows it and returns the button's id.
 * When a driver is set, it operates the open wizard, which is then stopped and closed.
 */
#include "KYR2ViewLogicAdjustWizardMng.h"

#include "KYR2ViewDataMng.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "TravelTorqueWizardPages.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

// The prompter's private message to its receiver.
constexpr std::uint32_t kMsgShowBox = 0x7A01;
// Passed by address in wParam and living on the stack of Show, so the handler may use it only
// until Send returns.
struct BoxRequest {
  QString text;
  unsigned int style = 0;
};

}  // namespace

// The style packs two choices: bits 4 to 7 select the icon and bits 0 to 3 the buttons. A style of
// 0x14 is split into 0x10 for the icon and 0x04 for the buttons. An icon value other than
// kMbIconError gives the information icon, and an unlisted button value gives a lone OK.
int ShowAdjustBox(QWidget* parent, const QString& text, unsigned int style) {
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon((style & 0xF0) == kMbIconError ? QMessageBox::Critical : QMessageBox::Information);
  switch (style & 0x0F) {
    case kMbOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kMbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case kMbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return kIdCancel;
  }
}

void CThreadRunLauncher::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_threads.emplace_back(std::move(work));
}

void CThreadRunLauncher::JoinAll() {
  // The threads are swapped out under the lock and joined outside it, so work that calls Start
  // while it is being joined does not deadlock. A thread started after the swap is left for the
  // next JoinAll.
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    threads.swap(m_threads);
  }
  for (auto& thread : threads) {
    if (thread.joinable()) thread.join();
  }
}

CRoutedAdjustPrompter::CRoutedAdjustPrompter(platform::WindowId receiver, QObject* context, QWidget* parent)
    : m_receiver(receiver), m_parent(parent) {
  platform::RegisterReceiver(receiver, context, [this](platform::Message& m) -> std::intptr_t {
    if (m.number != kMsgShowBox) return 0;
    const auto* request = reinterpret_cast<const BoxRequest*>(m.wParam);
    // 0 stands for no answer; Show turns it into kIdCancel, so a caller gets a button id in either
    // case.
    return request ? ShowAdjustBox(m_parent, request->text, request->style) : 0;
  });
}

CRoutedAdjustPrompter::~CRoutedAdjustPrompter() { platform::UnregisterReceiver(m_receiver); }

int CRoutedAdjustPrompter::Ask(int stringNumber, unsigned int style) {
  return Show(QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(stringNumber))), style);
}

int CRoutedAdjustPrompter::ShowText(const QString& text, unsigned int style) { return Show(text, style); }

int CRoutedAdjustPrompter::Show(const QString& text, unsigned int style) {
  BoxRequest request{text, style};
  const auto answer = platform::Send(m_receiver, kMsgShowBox, reinterpret_cast<std::uintptr_t>(&request), 0);
  return answer == 0 ? kIdCancel : static_cast<int>(answer);
}

CKYR2ViewLogicAdjustWizardMng::CKYR2ViewLogicAdjustWizardMng(CKYR2ViewCoreIF* core, CKYR2ViewDataMng* dataMng,
                                                             IAdjustPrompter* prompter)
    : m_dlgWizard(nullptr), m_dlgInit() {
  if (core) m_core = std::make_unique<CoreIFAdjustCore>(*core);
  m_coreIF = core;
  if (core) m_travelCore = std::make_unique<CoreIFTravelPagesCore>(*core);
  m_dataMng = dataMng;
  if (dataMng) m_projects = std::make_unique<DataMngAdjustProjects>(*dataMng);
  m_prompter = prompter;
  // Without a prompter from the caller, the init dialog's window id serves as the receiver, and
  // its boxes have no parent widget.
  if (!m_prompter) {
    m_ownPrompter = std::make_unique<CRoutedAdjustPrompter>(m_dlgInit.GetWindowId(), &m_dlgInit, nullptr);
    m_prompter = m_ownPrompter.get();
  }
  // The model gets plain pointers to members of this object. The core and project ports are null
  // when the constructor was given no core or no data manager.
  m_model.SetPorts({m_core.get(), m_projects.get(), &m_shell, m_prompter, &m_launcher, this});
}

// Joining in the body lets running work finish while the members it may use still exist; they are
// destroyed only after the body.
CKYR2ViewLogicAdjustWizardMng::~CKYR2ViewLogicAdjustWizardMng() { m_launcher.JoinAll(); }

void CKYR2ViewLogicAdjustWizardMng::RunInitDialog(CAdjustInitLatch& latch) {
  // The latch's close runs on the worker's thread: hand it to ours. A close
  // that comes before the modal loop waits in the queue and ends it.
  latch.Attach([this] { QMetaObject::invokeMethod(&m_dlgInit, [this] { m_dlgInit.Finish(); }, Qt::QueuedConnection); });
  // Work that is already over needs no notice. A Finish still in the queue then does nothing as
  // long as no modal loop is running.
  if (latch.IsReleased()) return;
  m_dlgInit.DoModal();
}

void CKYR2ViewLogicAdjustWizardMng::RunWizard(CAdjustWizardModel& wizard) {
  m_vgnPages.Attach(&wizard, &m_dlgWizard);
  m_dlgWizard.SetKindPageSource([this](WizardPage page) { return m_vgnPages.Page(page); });
  // Hooks set from outside take the place of the built-in pages as hooks, but m_vgnPages still
  // supplies the kind pages through the page source above.
  IAdjustKindHooks* hooks = m_hooks ? m_hooks : &m_vgnPages;
  m_dlgWizard.SetModel(&wizard, {m_core.get(), &m_shell, m_prompter, &m_launcher, nullptr, hooks});
  m_dlgWizard.TravelPages()->SetCore(m_travelCore.get());
  if (m_coreIF)
    m_dlgWizard.SetLmcRoad(m_coreIF, m_dataMng ? m_dataMng->GetProjectDataPointer(wizard.ProjectId()) : nullptr);
  m_dlgWizard.SetCuttingRoad(m_coreIF);
  if (m_driver) {
    // The zero timer fires once events are processed, which is inside the DoModal below, so the
    // driver finds the wizard open.
    QTimer::singleShot(0, &m_dlgWizard, [this] {
      m_driver(m_dlgWizard);
      // The driver is done: stop a run, then close as Cancel does. A run's
      // worker ends at its next poll and the close follows its end message.
      CAdjustWizardModel& model = *m_dlgWizard.Model();
      if (!model.Ended() && model.Frame().startStopText == kTextStop) model.OnStartStop();
      // A stopped run's worker ends at its next poll; its end message comes
      // back through this thread's events (bounded: a worker polls every
      // 500 ms).
      QElapsedTimer waited;
      waited.start();
      // The limit of 120000 ms leaves room for 240 polls of 500 ms. After it the code goes on to
      // close even if the run has not ended.
      while (!model.Ended() && model.IsRunning() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      // Ended is asked again before each step, because the step before may already have closed the
      // wizard. OnSysClose is used only if a run is still going after the cancel.
      if (!model.Ended()) model.OnCancelButton();
      if (!model.Ended() && model.IsRunning()) model.OnSysClose();
    });
  }
  m_dlgWizard.DoModal();
}
